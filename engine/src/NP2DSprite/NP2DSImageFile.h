#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "NP2DSAssetFile.h"
#include "NPXmlNode.h"

class NP2DSImage;
class NPStream;

/// An image file (".npModule", binary twin ".npModule.bin"): the textures of one sprite sheet and
/// the images cut from it. The textures live in the sprite texture table (NP2DSTextureCache); the
/// file holds their slots. Every image draws from the texture at SCTexIndex; the others are only
/// registered beside it.
class NP2DSImageFile : public NP2DSAssetFile {
public:
    NP_DECLARE_RTTI

    static constexpr uint32_t kNoTexture = 0xFFFFFFFFu;

    NP2DSImageFile(uint32_t fileID, const std::string& key);
    ~NP2DSImageFile() override;

    /// Loads the XML form through the update overlay; false when it cannot be read or parsed.
    bool LoadXml(const std::string& path) override;
    /// Writes the XML form (textures named by the path and file name the table holds).
    bool SaveXml(const std::string& path) override;
    /// Loads the binary twin; false when it cannot be opened, ends inside a value or holds a count
    /// larger than its remaining bytes allow.
    bool LoadBin(const std::string& path) override;
    /// Writes the binary twin, whose textures always name the ".pzd" container of the same base
    /// name. False when the file could not be written completely.
    bool SaveBin(const std::string& path) override;
    /// The loaders' work on a document or a stream already in memory (path names the file in log lines).
    bool ReadXml(TiXmlDocument& doc);
    std::string Unusable() const override;
    bool ReadBin(NPStream* stream, const std::string& path);
    /// Brings the current texture up again (when SCTexAuto is set and there is one).
    void Restore() override;
    /// Flags, SCTexIndex and the texture list (the same slots), then a copy of every image; the
    /// copies draw from the copied current texture.
    void Clone(const NP2DSAssetFile* source) override;

    /// The image at assetID; null for an empty entry, another asset kind or an id past the table.
    NP2DSImage* GetImage(uint32_t assetID) const;
    /// Deletes the texture of every slot in the texture list from the table; the list stays.
    void DelSCTex();

    bool GetSCTexAuto() const { return mSCTexAuto; }
    void SetSCTexAuto(bool value) { mSCTexAuto = value; }
    bool GetSCTexAsyn() const { return mSCTexAsyn; }
    void SetSCTexAsyn(bool value) { mSCTexAsyn = value; }
    bool GetSCTexManaged() const { return mSCTexManaged; }
    void SetSCTexManaged(bool value) { mSCTexManaged = value; }
    uint32_t GetSCTexIndex() const { return mSCTexIndex; }
    void SetSCTexIndex(uint32_t index) { mSCTexIndex = index; }
    /// Texture table slots, kNoTexture for an entry without a texture.
    const std::vector<uint32_t>& GetSCTexList() const { return mSCTexList; }
    /// The slot at SCTexIndex; kNoTexture when the index is outside the list.
    uint32_t GetCurrentTexID() const;
    /// Registers (path, file name) in the texture table as the loaders do and appends the slot
    /// (kNoTexture for an empty name or a full table). Returns the slot.
    uint32_t AddSCTex(const std::string& path, const std::string& fileName, bool async);

private:
    /// ResTexture of the current slot when SCTexAuto is set and there is one.
    void BringUpCurrent();

    bool mSCTexAuto = true;
    bool mSCTexAsyn = false;
    bool mSCTexManaged = true;
    uint32_t mSCTexIndex = kNoTexture;
    std::vector<uint32_t> mSCTexList;
};
