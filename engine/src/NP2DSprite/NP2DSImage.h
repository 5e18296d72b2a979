#pragma once

#include <cstdint>
#include <string>

#include "NP2DSAsset.h"
#include "NPRect.h"

/// One image of an image file: a rectangle of the file's current texture, with its own id and
/// name. Frames place images; the draw utilities turn one into a textured quad.
class NP2DSImage : public NP2DSAsset {
public:
    NP_DECLARE_RTTI

    /// The texture slot of an image that draws nothing.
    static constexpr uint32_t kNoTexture = 0xFFFFFFFFu;

    NP2DSImage(uint32_t assetID, const std::string& name, uint32_t texID, int16_t srcX, int16_t srcY,
               int16_t srcW, int16_t srcH, bool alphaBlend, NP2DSAssetFile* file);
    NP2DSImage(uint32_t assetID, const std::string& name, NP2DSAssetFile* file);
    /// What the file loaders make: an image drawing from texID, filled in by LoadXml/LoadBin.
    NP2DSImage(uint32_t texID, NP2DSAssetFile* file);
    explicit NP2DSImage(NP2DSAssetFile* file);
    ~NP2DSImage() override;

    /// Attributes "ID", "Name", "SrcX", "SrcY", "SrcW", "SrcH", "Alphablend" and the value element
    /// "Rect"; absent items keep their values.
    void LoadXml(TiXmlNode* node) override;
    void SaveXml(TiXmlNode* node) const override;
    /// Asset id, name, SrcX, SrcY, SrcW, SrcH, Alphablend. The binary record has no Rect and no
    /// texture slot. False when the stream ended inside the record.
    bool LoadBin(NPStream* stream) override;
    bool SaveBin(NPStream* stream) const override;
    /// Name, source rectangle, Rect and Alphablend; the id and the texture slot stay this image's.
    void Clone(const NP2DSAsset* source) override;

    /// Blended pass (true) or opaque pass (false) of the sprite batcher.
    bool GetAlphablend() const { return mAlphablend; }
    void SetAlphablend(bool blended) { mAlphablend = blended; }
    /// Slot in the sprite texture table; kNoTexture for none.
    uint32_t GetTexID() const { return mTexID; }
    void SetTexID(uint32_t texID) { mTexID = texID; }
    /// Top-left corner and size of the image in the texture, in texture pixels.
    int16_t GetSrcX() const { return mSrcX; }
    int16_t GetSrcY() const { return mSrcY; }
    int16_t GetSrcW() const { return mSrcW; }
    int16_t GetSrcH() const { return mSrcH; }
    void SetSrc(int16_t x, int16_t y, int16_t w, int16_t h);
    /// Authoring data of the XML form only; nothing draws, measures or hit-tests with it.
    const NPRect& GetRect() const { return mRect; }
    void SetRect(const NPRect& rect) { mRect = rect; }

private:
    bool mAlphablend = true;
    uint32_t mTexID = kNoTexture;
    int16_t mSrcX = 0;
    int16_t mSrcY = 0;
    int16_t mSrcW = 0;
    int16_t mSrcH = 0;
    NPRect mRect;
};
