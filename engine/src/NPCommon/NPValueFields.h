#pragma once

#include <cstdint>
#include <vector>

#include "NPColor.h"
#include "NPVector2.h"
#include "NPVector3.h"

// Field sets of the value types that belong to the font, sprite and GUI libraries. The value
// encodings live below those libraries, so they spell these plain records; each library overloads
// NPXmlHelper/NPBinHelper for its own type by copying its fields to and from the record. That keeps
// every spelling and byte-order rule of the engine's files in one place.
// The fields start from the values of a freshly read list item (zeros; colours white).

/// One GUI coordinate: factor of the reference screen length and pixel offset.
struct NPGUIUnitFields {
    float k = 0.0f;
    float b = 0.0f;
};

/// A GUI position or size: x, then y.
struct NPGUIUnitVec2Fields {
    NPGUIUnitFields x;
    NPGUIUnitFields y;
};

/// Font selection.
struct NPFontInfoFields {
    uint32_t face = 0;
    int32_t size = 0;
    int32_t outline = 0;
    uint32_t artfile = 0;
};

/// Text drawing settings, in the order both encodings store them.
struct NPFontDrawFields {
    uint32_t drawFlag = 0;
    int32_t horzGrap = 0;
    int32_t vertGrap = 0;
    uint32_t shadowOrien = 0;
    uint32_t shadowWidth = 0;
    uint32_t strokeWidth = 0;
    NPColor normalColor;
    NPColor shadowColor;
    NPColor strokeColor;
};

/// Outline settings of a 2D node.
struct NP2DSOLInfoFields {
    bool outline = false;
    uint8_t outlineWidth = 0;
    NPColor outlineColor;
};

/// Key-frame tracks of a GUI animation.
struct NPGUIActorKeyDataFields {
    bool soft = false;
    bool loop = false;
    std::vector<uint32_t> frame;
    std::vector<NPGUIUnitVec2Fields> trans;
    std::vector<NPColor> color;
    std::vector<NPVector2> scale;
    std::vector<float> alpha;
    std::vector<NPVector3> angle;
};
