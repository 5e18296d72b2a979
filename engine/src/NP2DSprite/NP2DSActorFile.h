#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "NP2DSAssetFile.h"
#include "NPXmlNode.h"

class NP2DSActor;
class NPStream;

/// An animation file (".npAction", binary twin ".npAction.bin"): actors, and the list of frame
/// files their keys show, so that loading or restoring the actor file makes those frame files
/// (and through them their images) resident before the first draw.
class NP2DSActorFile : public NP2DSAssetFile {
public:
    NP_DECLARE_RTTI

    NP2DSActorFile(uint32_t fileID, const std::string& key);
    ~NP2DSActorFile() override;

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
    /// The loaders' work on a document or a stream already in memory (path names the file in log
    /// lines).
    bool ReadXml(TiXmlDocument& doc);
    std::string Unusable() const override;
    bool ReadBin(NPStream* stream, const std::string& path);
    /// Collects the sub-file list when it is empty, then makes every listed frame file resident.
    void Restore() override;
    /// A copy of every actor under the same ids; the sub-file list is left to Restore.
    void Clone(const NP2DSAssetFile* source) override;

    /// The actor at actorID; null for an empty entry, another asset kind or an id past the table.
    NP2DSActor* GetActor(uint32_t actorID) const;
    /// The frame file ids the keys show, in the order actors, layers, keys, first use only.
    std::vector<uint32_t> CollectSubfile() const;
    const std::vector<uint32_t>& GetSubfileList() const { return mSubfiles; }

private:
    std::vector<uint32_t> mSubfiles;
};
