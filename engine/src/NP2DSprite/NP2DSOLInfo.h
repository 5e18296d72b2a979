#pragma once

#include <cstdint>

#include "NPColor.h"
#include "NPValueFields.h"
#include "NPXmlNode.h"

class NPStream;

/// Outline of a 2D node: when on, the node's images are drawn eight more times around themselves,
/// offset by the width in pixels, in the outline colour.
class NP2DSOLInfo {
public:
    bool mOutline = false;
    uint8_t mOutlineWidth = 1;
    NPColor mOutlineColor = NPColor::Black;

    /// Off, width 1, black.
    NP2DSOLInfo() = default;
    NP2DSOLInfo(bool outline, uint8_t width, const NPColor& color)
        : mOutline(outline), mOutlineWidth(width), mOutlineColor(color) {}

    bool operator==(const NP2DSOLInfo& o) const {
        return mOutline == o.mOutline && mOutlineWidth == o.mOutlineWidth && mOutlineColor == o.mOutlineColor;
    }
    bool operator!=(const NP2DSOLInfo& o) const { return !(*this == o); }

    /// The value encodings' field record of this outline, and back: in XML the child elements
    /// "Outline", "OutlineWidth", "OutlineColor"; in binary a tagged bool, a tagged unsigned 8-bit
    /// and the colour A, R, G, B (24 bytes).
    NP2DSOLInfoFields ToFields() const;
    void FromFields(const NP2DSOLInfoFields& fields);
};

