#pragma once

#include <cstdint>

#include "NPFontDraw.h"
#include "NPFontInfo.h"
#include "NPVector2.h"
#include "Vec2D.h"

namespace HalvornGame {

// One award of points, copied by value: counted by the run data and shown by the score pop-ups
// (ShowScoreVisualComp); also the payload of the star-group event the running display shows.
struct ScoreData {
    // World coordinates of the place of the award.
    Zudad::Vec2D<float> position;
    uint32_t score = 0;
    // The multiplier of the points: 1.0 when nothing multiplied them.
    float factor = 1.0f;
    NPFontDraw fontDraw;
    NPFontInfo fontInfo;
    NPVector2 fontScale;

    // Defaults of a pop-up: art font 11 at size 16, white with a red shadow, scaled 0.8.
    static NPFontInfo DefScorefontInfo;
    static NPFontDraw DefScorefontDraw;
    static NPVector2 DefScoreFontScale;

    ScoreData() : ScoreData(Zudad::Vec2D<float>(), DefScorefontInfo, DefScorefontDraw, DefScoreFontScale) {}
    ScoreData(const Zudad::Vec2D<float>& pos, const NPFontInfo& font, const NPFontDraw& draw,
              const NPVector2& scale)
        : position(pos), fontDraw(draw), fontInfo(font), fontScale(scale) {}
    ScoreData(uint32_t points, float multiplier, const Zudad::Vec2D<float>& pos, const NPFontInfo& font,
              const NPFontDraw& draw, const NPVector2& scale)
        : position(pos), score(points), factor(multiplier), fontDraw(draw), fontInfo(font), fontScale(scale) {}
};

} // namespace HalvornGame
