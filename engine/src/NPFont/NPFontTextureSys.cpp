#include "NPFontTextureSys.h"

#include "NP2DSTextureCache.h"
#include "NPCommonTexture.h"
#include "NPFontCreatorFT.h"
#include "NPFontInfo.h"
#include "NPPixelFormat.h"

namespace {

constexpr int32_t kPage = static_cast<int32_t>(NPFontTextureSys::kPageSize);

} // namespace

// The first page is made with the first text drawn, long before a run; the run's hints and
// names meet a few of its glyphs for the first time, whose records then take spare room.
NPFontTextureSys::NPFontTextureSys(NPFontCreatorFT& rasteriser)
    : NPFontTexture(kSpareRecords), mRasteriser(rasteriser) {
    if (NP2DSTextureCache::sInstance != nullptr) {
        mTextureID =
            NP2DSTextureCache::sInstance->GetCommonTextureID(kPageSize, kPageSize, NPPixelFormat::A8);
    }
}

NPFontTextureSys::~NPFontTextureSys() {
    if (mTextureID != kNoTexture && NP2DSTextureCache::sInstance != nullptr) {
        NP2DSTextureCache::sInstance->DelCommonTexture(mTextureID);
    }
}

bool NPFontTextureSys::Place(int32_t width, int32_t height, int32_t& x, int32_t& y, int32_t& rowHeight,
                             NPRect& out) {
    if (width < 0 || height < 0 || width > kPage || height > kPage) {
        return false;
    }
    int32_t nx = x;
    int32_t ny = y;
    int32_t nrow = rowHeight;
    if (width > kPage - nx) {
        nx = 0;
        ny += nrow;
        nrow = 0;
    }
    if (height > kPage - ny) {
        return false;
    }
    out = NPRect(nx, ny, nx + width, ny + height);
    x = nx + width;
    y = ny;
    rowHeight = nrow > height ? nrow : height;
    return true;
}

NPRect NPFontTextureSys::Upload(int32_t width, int32_t height, const uint8_t* bytes) {
    NPRect rect;
    if (!Place(width, height, mCursorX, mCursorY, mRowHeight, rect)) {
        return NPRect::Empty;
    }
    if (width > 0 && height > 0 && bytes != nullptr && mTextureID != kNoTexture &&
        NP2DSTextureCache::sInstance != nullptr) {
        auto* texture = NPDynamicCast<NPCommonTexture>(NP2DSTextureCache::sInstance->GetTexture(mTextureID));
        if (texture != nullptr) {
            texture->Upload(rect, bytes);
        }
    }
    return rect;
}

NPFontTexture::CharInfo* NPFontTextureSys::AddCharInfo(const NPFontInfo& font, uint32_t character) {
    const uint32_t key = GetGlyphKey(font, character);
    CharInfo record;
    record.mChar = character;
    const NPFontCreatorFT::FTInfo* glyph = mRasteriser.CreateChar(font, character);
    if (glyph == nullptr) {
        return Store(key, record); // no font file: a glyph without texels
    }
    record.mBearingX = glyph->mBearingX;
    record.mBearingY = glyph->mBearingY;
    record.mAdvance = glyph->mAdvance;
    const int32_t w = glyph->mWidth;
    const int32_t h = glyph->mHeight;
    const bool outlined = font.mOutline > 0;

    // Rows already used decide whether the glyph (and its outline beside it) still fits here.
    const bool empty = mCursorX == 0 && mCursorY == 0 && mRowHeight == 0;
    int32_t x = mCursorX;
    int32_t y = mCursorY;
    int32_t row = mRowHeight;
    NPRect probe;
    bool fits = Place(w, h, x, y, row, probe);
    if (fits && outlined) {
        fits = Place(w, h, x, y, row, probe);
    }
    // A page whose room is short both ways is full (keeps the rows from getting ragged).
    const bool tight = 2 * w >= kPage - mCursorX && 2 * h >= kPage - mCursorY - mRowHeight;
    if (!empty && (tight || !fits)) {
        return nullptr;
    }
    if (!fits) {
        return Store(key, record); // larger than a whole page: keeps its advance only
    }

    record.mTextureID = mTextureID;
    record.mRect = Upload(w, h, glyph->mGlyph.get());
    record.mOutlineRect = outlined ? Upload(w, h, glyph->mOutline.get()) : record.mRect;
    return Store(key, record);
}
