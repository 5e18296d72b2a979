#pragma once

#include <cstdint>

#include "NPFontTexture.h"

class NPFontCreatorFT;

/// A glyph page of system fonts: one 1024 x 1024 one-byte alpha texture (NP2DSTextureCache)
/// filled row by row (shelf packing) as new characters appear.
///
/// AddCharInfo answers null only when the page is full, so the caller opens a new page and
/// asks that one. Every glyph lies wholly inside the page: a glyph that cannot fit even an empty
/// page, or one of a font whose file cannot be opened, is stored without texels (texture
/// kNoTexture, empty rectangles) and keeps its advance.
class NPFontTextureSys : public NPFontTexture {
public:
    static constexpr uint32_t kPageSize = 1024;

    /// Reserves the page texture (kNoTexture when there is no texture table or it is full).
    /// rasteriser is not owned and must outlive the page.
    static constexpr size_t kSpareRecords = 64;
    /// The spare records a run starts with: its texts come at several sizes, each size's glyphs
    /// records of their own.
    static constexpr size_t kRunSpareRecords = 256;

    explicit NPFontTextureSys(NPFontCreatorFT& rasteriser);
    /// Returns the page texture to the texture table.
    ~NPFontTextureSys() override;

    /// Rasterises the glyph and places it (and its outline bitmap beside it, when the font has
    /// an outline); null when the page is full.
    CharInfo* AddCharInfo(const NPFontInfo& font, uint32_t character) override;

    /// Places a width x height one-byte bitmap at the packing cursor (a new row when the
    /// current one is too narrow) and uploads it; the rectangle where it went, or NPRect::Empty
    /// (nothing placed) when it does not fit the page.
    NPRect Upload(int32_t width, int32_t height, const uint8_t* bytes);

    uint32_t GetTextureID() const { return mTextureID; }
    int32_t GetCursorX() const { return mCursorX; }
    int32_t GetCursorY() const { return mCursorY; }
    int32_t GetRowHeight() const { return mRowHeight; }

private:
    /// Where Upload would place a bitmap of that size, moving the given cursor; false when it
    /// does not fit.
    static bool Place(int32_t width, int32_t height, int32_t& x, int32_t& y, int32_t& rowHeight, NPRect& out);

    NPFontCreatorFT& mRasteriser;
    uint32_t mTextureID = kNoTexture;
    int32_t mCursorX = 0;
    int32_t mCursorY = 0;
    int32_t mRowHeight = 0;
};
