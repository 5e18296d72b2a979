#pragma once

#include <string>

#include "NPFontDraw.h"

namespace HalvornGame {

// One line of a daily report item and how it is drawn.
struct TextElement {
    std::string text;
    NPFontDraw fontDraw = CONTEXT_FONT_DRAW;

    // A line that names a friend: yellow on the default shadow and stroke.
    static const NPFontDraw NICK_NAME_FONT_DRAW;
    // A line of the item's own text: white.
    static const NPFontDraw CONTEXT_FONT_DRAW;
};

} // namespace HalvornGame
