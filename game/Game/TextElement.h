#pragma once

#include <cstdint>
#include <string>

namespace HalvornGame {

// One run of text of a rich line and the font it is drawn with.
struct TextElement {
    enum DrawKind : int32_t {
        NICK_NAME_FONT_DRAW = 0,
        CONTEXT_FONT_DRAW = 1,
    };

    DrawKind drawKind = CONTEXT_FONT_DRAW;
    std::string text;
};

} // namespace HalvornGame
