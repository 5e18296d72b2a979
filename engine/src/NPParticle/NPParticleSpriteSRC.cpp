/*
 * Turns the live particles of a source into textured quads for the sprite batcher. Settings arrive
 * through LoadFromXML, Clone or the setters, and two derived results are kept beside them: the
 * quad corners, which follow from the origin, and the used texture rectangle, which follows from
 * the atlas keys and the texture's size. Render combines both with each particle's size, angle,
 * tile and colour. The particle records live in one array that this class owns, while the base
 * class works on pointers into it.
 */
#include "NPParticleSpriteSRC.h"

#include <cmath>

#include "NP2DSRenderStep.h"
#include "NP2DSTextureCache.h"
#include "NPConfig.h"
#include "NPFileNameHelper.h"
#include "NPMathWrap.h"
#include "NPParticleSFX.h"
#include "NPParticleSubSFX.h"
#include "NPTexture.h"
#include "NPXmlHelper.h"

const NPRTTI NPParticleSpriteSRC::sRTTI("NPParticleSpriteSRC", &NPParticleCommonSRC::sRTTI);

namespace {

// Corner texture coordinates of a whole tile, in the order of the quad corners.
constexpr float kUnitU[4] = {0.0f, 0.0f, 1.0f, 1.0f};
// V is 0 at the top edge and 1 at the bottom, matching corners whose y grows downward.
constexpr float kUnitV[4] = {1.0f, 0.0f, 0.0f, 1.0f};

// The quad corners are numbered left-bottom, left-top, right-top, right-bottom; the batcher takes
// top-left, bottom-right, bottom-left, top-right and draws the triangles (0, 1, 2) and (0, 3, 1).
// Handing the corners over in this order keeps each corner's texture coordinates and covers the
// whole quad (in their own order the two triangles would leave out a wedge at the right edge).
constexpr uint32_t kBatcherOrder[4] = {1, 3, 0, 2};

// Gives null when there is no texture table or no texture id, so a caller that uses the result
// must test it first.
NPTexture* TextureOf(uint32_t id) {
    NPTexturePalette* table = NP2DSTextureCache::sInstance;
    return table != nullptr && id != NPTexturePalette::kInvalidID ? table->GetTexture(id) : nullptr;
}

} // namespace

NPParticleSpriteSRC::NPParticleSpriteSRC() : mTextureID(NPTexturePalette::kInvalidID) {
    // mOrigin already has its initial value 4 here, so the corners start out centred.
    ComputeNormalizeQuad();
}

NPParticleSpriteSRC::~NPParticleSpriteSRC() {
    // The records are this class's; the base destructor could no longer reach FreeRecords.
    DeleteParticles();
}

void NPParticleSpriteSRC::AllocateRecords(uint32_t count, std::vector<NPCommonParticle*>& out) {
    // The pool owns the records and out only borrows their addresses. Resetting the pool destroys
    // an earlier array, so pointers taken from that one become invalid.
    mSpritePool.reset(new NPSpriteParticle[count]);
    out.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        out[i] = &mSpritePool[i];
    }
}

void NPParticleSpriteSRC::FreeRecords() {
    // Pointers handed out by AllocateRecords dangle after this.
    mSpritePool.reset();
}

uint32_t NPParticleSpriteSRC::GetTileCount() const {
    const float product = mTilingU * mTilingV;
    // The negated test also catches NaN, which fails the comparison and so counts as one tile.
    if (!(product >= 1.0f)) {
        return 1;
    }
    // Converting a float beyond the range of uint32_t is undefined, so large products are capped
    // first. Smaller ones lose their fraction: 2.5 x 3 = 7.5 gives 7.
    if (product >= 4294967295.0f) {
        return 0xFFFFFFFFu;
    }
    return static_cast<uint32_t>(product);
}

void NPParticleSpriteSRC::SetTexAtlas(float biasX, float biasY, float sizeX, float sizeY) {
    mAtlasBiasX = biasX;
    mAtlasBiasY = biasY;
    mAtlasSizeX = sizeX;
    mAtlasSizeY = sizeY;
    // The texture-space rectangle is derived from these four values and would otherwise keep
    // describing the old atlas.
    ComputeTexAtlasParam();
}

void NPParticleSpriteSRC::InvalidGraphics() {
    ComputeTexAtlasParam();
    ComputeNormalizeQuad();
}

void NPParticleSpriteSRC::ComputeNormalizeQuad() {
    // Indexed by mOrigin, row by row from the top-left. Each entry shifts the unit quad so that
    // the chosen point lands on the particle's position: entry 0 moves the left-top corner from
    // (-0.5, -0.5) to (0, 0), and entry 4 leaves the quad centred.
    static const float kOffsets[9][2] = {{0.5f, 0.5f},  {0.0f, 0.5f},  {-0.5f, 0.5f},
                                         {0.5f, 0.0f},  {0.0f, 0.0f},  {-0.5f, 0.0f},
                                         {0.5f, -0.5f}, {0.0f, -0.5f}, {-0.5f, -0.5f}};
    float ox = 0.0f;
    float oy = 0.0f;
    // An origin of 9 or more would read past the table; it keeps the zero shift and so behaves
    // like the centre.
    if (mOrigin < 9) {
        ox = kOffsets[mOrigin][0];
        oy = kOffsets[mOrigin][1];
    }
    mCorners[0] = NPVector2(ox - 0.5f, oy + 0.5f);
    mCorners[1] = NPVector2(ox - 0.5f, oy - 0.5f);
    mCorners[2] = NPVector2(ox + 0.5f, oy - 0.5f);
    mCorners[3] = NPVector2(ox + 0.5f, oy + 0.5f);
}

void NPParticleSpriteSRC::ComputeTexAtlasParam() {
    const uint16_t coef = NPConfig::mGlobalCoef;
    // One nonzero value is enough to select the atlas path; only four zeros mean the whole
    // texture.
    const bool atlas =
        mAtlasBiasX != 0.0f || mAtlasBiasY != 0.0f || mAtlasSizeX != 0.0f || mAtlasSizeY != 0.0f;
    if (atlas && mTextureID != NPTexturePalette::kInvalidID) {
        const NPTexture* texture = TextureOf(mTextureID);
        // Pixels cannot be converted without a texture size, and a zero size would divide by zero.
        // The previous rectangle stays in place.
        if (texture == nullptr || texture->GetWidth() == 0 || texture->GetHeight() == 0) {
            return;
        }
        // A coefficient of 2 gives e = 0.5, so a left edge of 64 pixels in a texture 256 wide
        // becomes 0.5 x 64 / 256 = 0.125.
        const float e = coef != 0 ? 1.0f / static_cast<float>(coef) : 1.0f;
        const float w = static_cast<float>(texture->GetWidth());
        const float h = static_cast<float>(texture->GetHeight());
        mTexOrigin = NPVector2(e * mAtlasBiasX / w, e * mAtlasBiasY / h);
        mTexExtent = NPVector2(e * mAtlasSizeX / w, e * mAtlasSizeY / h);
        return;
    }
    mTexOrigin = NPVector2(0.0f, 0.0f);
    // A coefficient of 2 gives an extent of 1 and a coefficient of 4 gives 0.5. Zero is handled
    // apart because it cannot be a divisor.
    const float whole = coef != 0 ? 2.0f / static_cast<float>(coef) : 1.0f;
    mTexExtent = NPVector2(whole, whole);
}

void NPParticleSpriteSRC::ComputeTexMatrix(NPVector2& scale, NPVector2& offset,
                                           const NPSpriteParticle* particle) const {
    if (particle->texOffset.x != 0.0f || particle->texOffset.y != 0.0f) {
        scale = NPVector2(1.0f, 1.0f);
        offset = particle->texOffset;
        return;
    }
    // A tiling of zero or less has no tiles to divide into: it shows the whole rectangle.
    const float tu = mTilingU > 0.0f ? mTilingU : 1.0f;
    const float tv = mTilingV > 0.0f ? mTilingV : 1.0f;
    const float invU = 1.0f / tu;
    const float invV = 1.0f / tv;
    const float tile = particle->tileIndex;
    // The whole part of tile / tu is the row, and what remains is the column. With 4 x 2 tiles,
    // tile 5 is in row 1, column 1, which gives scale (0.25, 0.5) and offset (0.25, 0.5).
    const float row = std::floor(tile * invU);
    scale = NPVector2(invU, invV);
    offset = NPVector2((tile - row * tu) * invU, row * invV);
}

bool NPParticleSpriteSRC::SetTexture(const std::string& path) {
    const std::string folder = NPFileNameHelper::PathName(path);
    std::string file = NPFileNameHelper::FileName(path);
    if (NPConfig::mBinaryLoad) {
        file = NPFileNameHelper::SafeName(file) + ".pzd";
    }
    NPTexturePalette* table = NP2DSTextureCache::sInstance;
    mTextureID =
        table != nullptr ? table->GetTextureID(folder, file, true, false) : NPTexturePalette::kInvalidID;
    // The atlas rectangle is divided by the texture's size, so it has to be worked out again for
    // the new texture.
    ComputeTexAtlasParam();
    return mTextureID != NPTexturePalette::kInvalidID;
}

void NPParticleSpriteSRC::Prefetch() {
    // The returned pointer is not needed; the lookup is made for its effect on the table, and
    // comes before the base class builds the pool.
    if (mTextureID != NPTexturePalette::kInvalidID) {
        TextureOf(mTextureID);
    }
    NPParticleCommonSRC::Prefetch();
}

void NPParticleSpriteSRC::Render() {
    // This runs ahead of the early return, so child effects are drawn even when the source has no
    // texture of its own.
    NPParticleCommonSRC::Render();
    NP2DSRenderStep* step = NP2DSRenderStep::sInstance;
    if (mLiveCount == 0 || mTextureID == NPTexturePalette::kInvalidID || step == nullptr) {
        return;
    }

    uint32_t srcABM = 3;
    uint32_t dstABM = 1;
    switch (mBlendMode) {
        case BlendAdditive:
            break;
        case BlendScreen:
            srcABM = 1;
            dstABM = 8;
            break;
        case BlendReplace:
            srcABM = 1;
            dstABM = 2;
            break;
        default: // alpha, and modes without factors of their own
            srcABM = 3;
            dstABM = 10;
            break;
    }

    // Only mode 0 takes particle positions through the effect's matrix; in other modes they are
    // used as they stand.
    bool transform = mXFormMode == 0;
    NPMatrix4x4 matrix = transform && mEffect != nullptr ? mEffect->GetFinalMatrix() : NPMatrix4x4::Identity;
    const NPParticleSubSFX* sub = mEffect != nullptr ? NPDynamicCast<NPParticleSubSFX>(mEffect) : nullptr;
    // A child effect always needs its parent's matrix, so the transform is switched on whatever
    // the mode. In a mode other than 0 the effect's own matrix is the identity here, which leaves
    // the parent's alone.
    if (sub != nullptr) {
        matrix = sub->GetParentMatrix() * matrix;
        transform = true;
    }
    const float* m = matrix.m;

    const uint32_t tiles = GetTileCount();
    float fixedU[4];
    float fixedV[4];
    for (uint32_t c = 0; c < 4; ++c) {
        // Without tiles each particle shows the same rectangle, so its corner coordinates are
        // worked out once, ahead of the loop.
        fixedU[c] = mTexOrigin.x + kUnitU[c] * mTexExtent.x;
        fixedV[c] = mTexOrigin.y + kUnitV[c] * mTexExtent.y;
    }

    NP2DSRenderStep::Vertex quad[4];
    for (uint32_t i = 0; i < mLiveCount; ++i) {
        // The first mLiveCount entries of mIndices select the live records. The downcast relies on
        // AllocateRecords having supplied NPSpriteParticle objects.
        const NPSpriteParticle* particle = static_cast<const NPSpriteParticle*>(mRecords[mIndices[i]]);
        if (particle->age == 0.0f) {
            continue;
        }
        const float w = particle->size.x * particle->scale;
        const float h = particle->size.y * particle->scale;
        float angle = particle->rotation;
        // Age divided by its rate is the elapsed time: age 0.5 at a rate of 0.25 per second is 2
        // seconds, so a spin of 90 adds 180 degrees. A zero rate cannot be divided by and adds no
        // spin.
        if (particle->ageRate != 0.0f) {
            angle += particle->spin * particle->age / particle->ageRate;
        }
        // Unrotated particles skip the table lookups and get exactly 0 and 1.
        const bool rotated = particle->rotation != 0.0f || particle->spin != 0.0f;
        const float sine = rotated ? NPMathWrap::LUTSin(angle) : 0.0f;
        const float cosine = rotated ? NPMathWrap::LUTCos(angle) : 1.0f;

        NPVector2 texScale(1.0f, 1.0f);
        NPVector2 texOffset;
        if (tiles != 1) {
            ComputeTexMatrix(texScale, texOffset, particle);
        }
        // The colour is packed as alpha, red, green, blue from the high byte down: 0x80FF0000 is
        // red 255 with alpha 128.
        const uint32_t argb = particle->color;
        const uint8_t r = static_cast<uint8_t>(argb >> 16);
        const uint8_t g = static_cast<uint8_t>(argb >> 8);
        const uint8_t b = static_cast<uint8_t>(argb);
        const uint8_t a = static_cast<uint8_t>(argb >> 24);

        for (uint32_t k = 0; k < 4; ++k) {
            // k is the batcher's slot and c the corner placed in it. Position and texture
            // coordinates must both be read with c, or the image would be attached to the wrong
            // corners.
            const uint32_t c = kBatcherOrder[k];
            const float cx = mCorners[c].x * w;
            const float cy = mCorners[c].y * h;
            // The corner is rotated about the particle's position after scaling by width and
            // height, so a quad that is not square keeps its right angles. An offset of (10, 0)
            // turned by 90 degrees becomes (0, 10).
            float x = particle->position.x + cx * cosine - cy * sine;
            float y = particle->position.y + cx * sine + cy * cosine;
            if (transform) {
                // The matrix is stored by columns, with the translation in elements 12 and 13.
                const float tx = m[0] * x + m[4] * y + m[12];
                const float ty = m[1] * x + m[5] * y + m[13];
                x = tx;
                y = ty;
            }
            NP2DSRenderStep::Vertex& v = quad[k];
            v.x = x;
            v.y = y;
            v.z = 0.0f;
            if (tiles == 1) {
                v.u = fixedU[c];
                v.v = fixedV[c];
            } else {
                // The corner is placed within the tile first and the tile within the used
                // rectangle second. With tile offset and scale 0.25, the right edge is at 0.5; a
                // rectangle starting at 0.25 with extent 0.5 puts it at 0.25 + 0.5 x 0.5 = 0.5.
                v.u = mTexOrigin.x + (texOffset.x + kUnitU[c] * texScale.x) * mTexExtent.x;
                v.v = mTexOrigin.y + (texOffset.y + kUnitV[c] * texScale.y) * mTexExtent.y;
            }
            v.r = r;
            v.g = g;
            v.b = b;
            v.a = a;
        }
        step->AddHARect(quad, mTextureID, 1, 1, srcABM, dstABM);
    }
}

void NPParticleSpriteSRC::Clone(const NPParticleCommonSRC* source) {
    NPParticleCommonSRC::Clone(source);
    const NPParticleSpriteSRC* other = dynamic_cast<const NPParticleSpriteSRC*>(source);
    // A source of another class passes on its common settings only.
    if (other == nullptr || other == this) {
        return;
    }
    mTextureID = other->mTextureID;
    mTilingU = other->mTilingU;
    mTilingV = other->mTilingV;
    mBlendMode = other->mBlendMode;
    mAtlasBiasX = other->mAtlasBiasX;
    mAtlasBiasY = other->mAtlasBiasY;
    mAtlasSizeX = other->mAtlasSizeX;
    mAtlasSizeY = other->mAtlasSizeY;
    // The finished rectangle is copied, which spares a texture lookup.
    mTexOrigin = other->mTexOrigin;
    mTexExtent = other->mTexExtent;
    mOrigin = other->mOrigin;
}

bool NPParticleSpriteSRC::LoadFromXML(TiXmlNode* node) {
    if (!NPParticleCommonSRC::LoadFromXML(node)) {
        return false;
    }
    TiXmlElement* element = node->ToElement();
    std::string texel;
    NPXmlHelper::ImportValue(element, "BaseTexel", texel);
    NPXmlHelper::ImportValue(element, "TilingU", mTilingU);
    NPXmlHelper::ImportValue(element, "TilingV", mTilingV);
    NPXmlHelper::ImportValue(element, "BlendMode", mBlendMode);
    NPXmlHelper::ImportValue(element, "TexAtlasBiasX", mAtlasBiasX);
    NPXmlHelper::ImportValue(element, "TexAtlasBiasY", mAtlasBiasY);
    NPXmlHelper::ImportValue(element, "TexAtlasSizeX", mAtlasSizeX);
    NPXmlHelper::ImportValue(element, "TexAtlasSizeY", mAtlasSizeY);
    NPXmlHelper::ImportValue(element, "Origin", mOrigin);
    // The corners follow from the origin just read. SetTexture has to come after the atlas keys
    // because it computes the used rectangle from them.
    ComputeNormalizeQuad();
    if (!texel.empty()) {
        SetTexture(texel);
    }
    // The other settings have been stored by now, even when the result is false.
    return mTextureID != NPTexturePalette::kInvalidID;
}

bool NPParticleSpriteSRC::SaveIntoXML(TiXmlNode* node) const {
    if (!NPParticleCommonSRC::SaveIntoXML(node)) {
        return false;
    }
    TiXmlElement* element = node->ToElement();
    // Values equal to the constructor's defaults are not written, so a missing key stands for the
    // default. Changing a default would change the meaning of files already saved.
    if (mTilingU != 1.0f) {
        NPXmlHelper::ExportValue(element, "TilingU", mTilingU);
    }
    if (mTilingV != 1.0f) {
        NPXmlHelper::ExportValue(element, "TilingV", mTilingV);
    }
    if (mBlendMode != 0) {
        NPXmlHelper::ExportValue(element, "BlendMode", mBlendMode);
    }
    if (mAtlasBiasX != 0.0f) {
        NPXmlHelper::ExportValue(element, "TexAtlasBiasX", mAtlasBiasX);
    }
    if (mAtlasBiasY != 0.0f) {
        NPXmlHelper::ExportValue(element, "TexAtlasBiasY", mAtlasBiasY);
    }
    if (mAtlasSizeX != 0.0f) {
        NPXmlHelper::ExportValue(element, "TexAtlasSizeX", mAtlasSizeX);
    }
    if (mAtlasSizeY != 0.0f) {
        NPXmlHelper::ExportValue(element, "TexAtlasSizeY", mAtlasSizeY);
    }
    if (mOrigin != 4) {
        NPXmlHelper::ExportValue(element, "Origin", mOrigin);
    }
    const NPTexturePalette* table = NP2DSTextureCache::sInstance;
    // The id has meaning only within the running table, so the path is saved in its place. A
    // texture without a file name leaves the key out, and saving still succeeds.
    if (mTextureID != NPTexturePalette::kInvalidID && table != nullptr) {
        const std::string name = table->GetPath(mTextureID) + table->GetFileName(mTextureID);
        if (!table->GetFileName(mTextureID).empty()) {
            NPXmlHelper::ExportValue(element, "BaseTexel", NPFileNameHelper::UnixName(name));
        }
    }
    return true;
}
