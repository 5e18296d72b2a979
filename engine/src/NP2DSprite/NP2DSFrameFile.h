#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "NP2DSAssetFile.h"
#include "NPXmlNode.h"

class NP2DSFrame;
class NPStream;

/// A frame file (".npSprite", binary twin ".npSprite.bin"): frames, and the list of image files
/// they draw from, so that restoring the frame file brings those image files and their textures
/// back.
class NP2DSFrameFile : public NP2DSAssetFile {
public:
    NP_DECLARE_RTTI

    NP2DSFrameFile(uint32_t fileID, const std::string& key);
    ~NP2DSFrameFile() override;

    /// The XML form through the update overlay, then Restore. False when it cannot be read or
    /// parsed.
    bool LoadXml(const std::string& path) override;
    /// Recomputes the sub-file list, then writes the XML form.
    bool SaveXml(const std::string& path) override;
    /// The binary twin, then Restore. False when it cannot be opened, ends inside a value or holds
    /// a count larger than its remaining bytes allow.
    bool LoadBin(const std::string& path) override;
    /// Recomputes the sub-file list, then writes the binary twin. False when it could not be
    /// written completely.
    bool SaveBin(const std::string& path) override;
    /// The loaders' work on a document or a stream already in memory (path names the file in log lines).
    bool ReadXml(TiXmlDocument& doc);
    std::string Unusable() const override;
    bool ReadBin(NPStream* stream, const std::string& path);
    /// Loads (or restores) every image file of the sub-file list.
    void Restore() override;
    /// A copy of every frame under the same ids; the sub-file list is left to Restore.
    void Clone(const NP2DSAssetFile* source) override;

    /// The frame at frameID; null for an empty entry, another asset kind or an id past the table.
    NP2DSFrame* GetFrame(uint32_t frameID) const;
    /// The image file ids the frames draw from, in first-use order without repeats (none counted
    /// once for placements without a file).
    std::vector<uint32_t> CollectSubfile() const;
    const std::vector<uint32_t>& GetSubfileList() const { return mSubfiles; }

private:
    std::vector<uint32_t> mSubfiles;
};
