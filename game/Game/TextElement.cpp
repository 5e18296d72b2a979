#include "TextElement.h"

namespace HalvornGame {

namespace {

// From a fresh value rather than NPFontDraw::Default, which another file may not have built yet.
NPFontDraw WithColor(const NPColor& color) {
    NPFontDraw draw;
    draw.mNormalColor = color;
    return draw;
}

} // namespace

const NPFontDraw TextElement::NICK_NAME_FONT_DRAW = WithColor(NPColor(1.0f, 0.960784f, 0.117647f, 1.0f));
const NPFontDraw TextElement::CONTEXT_FONT_DRAW = WithColor(NPColor(1.0f, 1.0f, 1.0f, 1.0f));

} // namespace HalvornGame
