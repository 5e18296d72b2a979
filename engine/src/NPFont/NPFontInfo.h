#pragma once

#include <cstdint>

#include "NPValueFields.h"
#include "NPXmlNode.h"

class NPStream;

/// A font selection: which system or art font, at what size, with what outline.
class NPFontInfo {
public:
    /// Index into NPConfig::mSysFontVec (system fonts) or NPConfig::mArtFontVec (art fonts).
    uint32_t mFace = 0;
    /// Point size of a system font; for an art font the pixel height every glyph is scaled to.
    int32_t mSize = 12;
    /// Outline width in pixels, 0 for none.
    int32_t mOutline = 0;
    /// 1 selects an art font, 0 a system font.
    uint32_t mArtFile = 0;

    /// Face 0, size 12, no outline, system font.
    static const NPFontInfo Default;

    NPFontInfo() = default;
    NPFontInfo(uint32_t face, int32_t size, int32_t outline, uint32_t artFile)
        : mFace(face), mSize(size), mOutline(outline), mArtFile(artFile) {}

    bool IsArtFont() const { return mArtFile == 1; }

    bool operator==(const NPFontInfo& o) const {
        return mFace == o.mFace && mSize == o.mSize && mOutline == o.mOutline && mArtFile == o.mArtFile;
    }
    bool operator!=(const NPFontInfo& o) const { return !(*this == o); }

    /// The value encodings' field record of this selection, and back.
    NPFontInfoFields ToFields() const;
    void FromFields(const NPFontInfoFields& fields);
};

