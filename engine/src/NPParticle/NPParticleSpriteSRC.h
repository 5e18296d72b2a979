#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "NPParticleCommonSRC.h"
#include "NPSpriteParticle.h"
#include "NPVector2.h"

/// The particle source that draws each live particle as one textured, coloured quad through the
/// sprite batcher, optionally cut from an atlas rectangle of its texture, split into tiles and
/// rotated. Its records are NPSpriteParticle.
class NPParticleSpriteSRC : public NPParticleCommonSRC {
public:
    static const NPRTTI sRTTI;

    /// Blend modes and the batcher's blend-factor codes they use.
    enum BlendMode : uint32_t {
        BlendAdditive = 0, // source alpha, one
        BlendAlpha = 1,    // source alpha, one minus source alpha
        BlendScreen = 2,   // one, one minus source colour
        BlendReplace = 3,  // one, zero
    };

    NPParticleSpriteSRC();
    ~NPParticleSpriteSRC() override;

    const NPRTTI* GetRTTI() const override { return &sRTTI; }

    /// Restores the texture when it is not resident, then builds the pool.
    void Prefetch() override;
    /// The particles' child effects, then one quad per live particle aged at least one step.
    void Render() override;
    /// The common settings, then the sprite keys; false without a usable "BaseTexel".
    bool LoadFromXML(TiXmlNode* element) override;
    bool SaveIntoXML(TiXmlNode* element) const override;
    void Clone(const NPParticleCommonSRC* source) override;

    /// The used texture rectangle in texture coordinates, from the atlas keys and the global
    /// texture coefficient.
    virtual void ComputeTexAtlasParam();
    /// Quad corners in units of the particle size, from Origin.
    void ComputeNormalizeQuad();
    /// Texture-coordinate scale and offset of the particle's tile (or of its texture offset).
    void ComputeTexMatrix(NPVector2& scale, NPVector2& offset, const NPSpriteParticle* particle) const;

    /// Registers `path` as the texture (directory and file split; ".pzd" under the binary-load
    /// switch) and recomputes the used rectangle. False when no texture id was obtained.
    bool SetTexture(const std::string& path);
    /// Texture-table id, NPTexturePalette::kInvalidID (-1) for none.
    uint32_t GetTextureID() const { return mTextureID; }
    /// Uses a texture already in the sprite texture table (a common texture, for example).
    void SetTextureID(uint32_t id) {
        mTextureID = id;
        ComputeTexAtlasParam();
    }

    float GetTilingU() const { return mTilingU; }
    float GetTilingV() const { return mTilingV; }
    void SetTiling(float u, float v) {
        mTilingU = u;
        mTilingV = v;
    }
    /// TilingU x TilingV converted toward zero, at least 1 (a tiling below one tile is treated as
    /// the whole rectangle, so texture modules never pick a tile outside the texture).
    uint32_t GetTileCount() const;
    uint32_t GetBlendMode() const { return mBlendMode; }
    void SetBlendMode(uint32_t mode) { mBlendMode = mode; }
    /// Atlas rectangle in texture pixels: left, top, width, height.
    void SetTexAtlas(float biasX, float biasY, float sizeX, float sizeY);
    float GetTexAtlasBiasX() const { return mAtlasBiasX; }
    float GetTexAtlasBiasY() const { return mAtlasBiasY; }
    float GetTexAtlasSizeX() const { return mAtlasSizeX; }
    float GetTexAtlasSizeY() const { return mAtlasSizeY; }
    uint32_t GetOrigin() const { return mOrigin; }
    void SetOrigin(uint32_t origin) { mOrigin = origin; }

    const NPVector2& GetTexOrigin() const { return mTexOrigin; }
    const NPVector2& GetTexExtent() const { return mTexExtent; }
    /// Corner i (0 top-left, 1 bottom-right, 2 bottom-left, 3 top-right) in particle-size units.
    const NPVector2& GetQuadCorner(uint32_t i) const { return mCorners[i & 3u]; }

protected:
    void InvalidGraphics() override;
    void AllocateRecords(uint32_t count, std::vector<NPCommonParticle*>& out) override;
    void FreeRecords() override;
    void ClearRecord(NPCommonParticle* particle) override {
        static_cast<NPSpriteParticle*>(particle)->Clear();
    }

private:
    uint32_t mTextureID;
    float mTilingU = 1.0f;
    float mTilingV = 1.0f;
    uint32_t mBlendMode = BlendAdditive;
    float mAtlasBiasX = 0.0f;
    float mAtlasBiasY = 0.0f;
    float mAtlasSizeX = 0.0f;
    float mAtlasSizeY = 0.0f;
    uint32_t mOrigin = 4;
    NPVector2 mTexOrigin;
    NPVector2 mTexExtent = NPVector2(1.0f, 1.0f);
    NPVector2 mCorners[4];
    std::unique_ptr<NPSpriteParticle[]> mSpritePool;
};
