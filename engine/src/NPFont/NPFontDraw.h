#pragma once

#include <cstdint>

#include "NPColor.h"
#include "NPValueFields.h"
#include "NPXmlNode.h"

class NPStream;

/// How a text is drawn: colours, shadow, underline and extra spacing.
class NPFontDraw {
public:
    /// Bit 0 draws a shadow, bit 4 an underline; other bits belong to callers.
    uint32_t mDrawFlag = 0;
    /// Extra space after each character, in design pixels (scaled by the adapter scale).
    int32_t mHorzGrap = 0;
    /// Extra space between lines, in pixels (not scaled).
    int32_t mVertGrap = 0;
    NPColor mNormalColor = NPColor(1.0f, 1.0f, 1.0f, 1.0f);
    NPColor mShadowColor = NPColor(0.0f, 0.0f, 0.0f, 1.0f);
    NPColor mStrokeColor = NPColor(0.0f, 0.0f, 0.0f, 1.0f);
    /// Shadow direction 0..7; see NPFontImpl for the offsets.
    uint32_t mShadowOrien = 0;
    /// Number of shadow copies.
    uint32_t mShadowWidth = 2;
    /// Kept with the settings only: outlines are drawn with the width of the font selection.
    uint32_t mStrokeWidth = 1;

    static constexpr uint32_t kFlagShadow = 1u;
    static constexpr uint32_t kFlagUnderline = 16u;

    /// No flags or spacing, white text, black shadow and stroke, 2 shadow copies, stroke 1.
    static const NPFontDraw Default;

    bool HasShadow() const { return (mDrawFlag & kFlagShadow) != 0 && mShadowWidth > 0; }
    bool HasUnderline() const { return (mDrawFlag & kFlagUnderline) != 0; }

    bool operator==(const NPFontDraw& o) const;
    bool operator!=(const NPFontDraw& o) const { return !(*this == o); }

    /// The value encodings' field record of these settings, and back.
    NPFontDrawFields ToFields() const;
    void FromFields(const NPFontDrawFields& fields);
};

