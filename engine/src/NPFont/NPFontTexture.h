#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "NPObjectRef.h"
#include "NPRect.h"

class NPFontInfo;

/// A glyph texture: a map from (font, character) to the glyph record that says which texture
/// holds the glyph, where, and how to place it. Records are never evicted; a returned pointer
/// stays valid for the life of this object. Main thread only.
class NPFontTexture : public NPObjectRef {
public:
    /// The texture id meaning none (-1 as a 32-bit value).
    static constexpr uint32_t kNoTexture = 0xFFFFFFFFu;

    /// One glyph.
    struct CharInfo {
        uint32_t mTextureID = kNoTexture; // id in NP2DSTextureCache; kNoTexture draws nothing
        int32_t mBearingX = 0;            // pen to the glyph's left edge, pixels
        int32_t mBearingY = 0;            // baseline up to the glyph's top edge, pixels
        int32_t mAdvance = 0;             // horizontal advance, pixels
        uint32_t mChar = 0;
        NPRect mRect;        // the glyph's texels; all 0 for a glyph without texels
        NPRect mOutlineRect; // the outlined glyph's texels (system fonts); all 0 for art fonts
    };

    /// spareRecords: records made now for glyphs met later, which then take them without
    /// allocating (for a texture made before the frames that must not allocate).
    explicit NPFontTexture(size_t spareRecords = 0);
    ~NPFontTexture() override;
    NPFontTexture(const NPFontTexture&) = delete;
    NPFontTexture& operator=(const NPFontTexture&) = delete;

    /// Bits 28-31 face, 20-27 size, 16-19 outline (each its low bits), OR-ed with the whole
    /// character code, so a code above 0xFFFF overlaps the outline and size bits.
    static uint32_t GetGlyphKey(const NPFontInfo& font, uint32_t character);

    /// The record stored for (font, character), or null.
    virtual CharInfo* GetCharInfo(const NPFontInfo& font, uint32_t character);
    /// Creates, stores and returns the record; the base creates nothing (null).
    virtual CharInfo* AddCharInfo(const NPFontInfo& font, uint32_t character);

    size_t GetCharCount() const { return mChars.size(); }
    /// Makes spare records until there are count of them.
    void TopUpSpare(size_t count);
    size_t GetSpareCount() const { return mSpare.size(); }

protected:
    /// Stores record under key (replacing nothing: an existing record wins) and returns the
    /// stored one.
    CharInfo* Store(uint32_t key, const CharInfo& record);

private:
    std::map<uint32_t, CharInfo> mChars;
    std::vector<std::map<uint32_t, CharInfo>::node_type> mSpare;
};
