/*
 * Keeps glyph records in a map under a packed font-and-character key, storing new ones in
 * ready-made spare nodes while these last and allocating after that.
 */
#include "NPFontTexture.h"

#include "NPFontInfo.h"

NPFontTexture::NPFontTexture(size_t spareRecords) {
    TopUpSpare(spareRecords);
}

void NPFontTexture::TopUpSpare(size_t count) {
    mSpare.reserve(count);
    while (mSpare.size() < count) {
        // Only a map can make its nodes, so a throwaway one allocates each and extract keeps it
        // alive.
        std::map<uint32_t, CharInfo> maker;
        maker.emplace(0u, CharInfo());
        mSpare.push_back(maker.extract(maker.begin()));
    }
}

NPFontTexture::~NPFontTexture() = default;

uint32_t NPFontTexture::GetGlyphKey(const NPFontInfo& font, uint32_t character) {
    // Face 1, size 12, no outline and 'A' (0x41) give 0x10C00041; size 268 gives the same key.
    return ((font.mFace & 0xFu) << 28) | ((static_cast<uint32_t>(font.mSize) & 0xFFu) << 20) |
           ((static_cast<uint32_t>(font.mOutline) & 0xFu) << 16) | character;
}

NPFontTexture::CharInfo* NPFontTexture::GetCharInfo(const NPFontInfo& font, uint32_t character) {
    auto found = mChars.find(GetGlyphKey(font, character));
    return found != mChars.end() ? &found->second : nullptr;
}

NPFontTexture::CharInfo* NPFontTexture::AddCharInfo(const NPFontInfo&, uint32_t) {
    return nullptr;
}

NPFontTexture::CharInfo* NPFontTexture::Store(uint32_t key, const CharInfo& record) {
    // Looked up first so that a duplicate key uses up no spare node.
    const auto found = mChars.find(key);
    if (found != mChars.end()) {
        return &found->second;
    }
    if (mSpare.empty()) {
        return &mChars.emplace(key, record).first->second;
    }
    auto node = std::move(mSpare.back());
    mSpare.pop_back();
    // A key can be changed only while its node is outside a map.
    node.key() = key;
    node.mapped() = record;
    return &mChars.insert(std::move(node)).position->second;
}
