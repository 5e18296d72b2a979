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

    /// The value encodings' field record of this outline, and back.
    NP2DSOLInfoFields ToFields() const;
    void FromFields(const NP2DSOLInfoFields& fields);
};

// Both encodings spell the outline through its field record, so an absent element or a truncated
// stream leaves the fields the reader did not reach as they were.
namespace NPXmlHelper {
/// Child elements "Outline", "OutlineWidth", "OutlineColor" of the element key.
TiXmlElement* ExportValue(TiXmlNode* node, const char* key, const NP2DSOLInfo& value);
TiXmlElement* ImportValue(TiXmlNode* node, const char* key, NP2DSOLInfo& value);
} // namespace NPXmlHelper

namespace NPBinHelper {
/// Tagged bool, tagged unsigned 8-bit, colour A, R, G, B: 24 bytes.
bool ExportValue(NPStream* stream, const NP2DSOLInfo& value);
bool ImportValue(NPStream* stream, NP2DSOLInfo& value);
} // namespace NPBinHelper
