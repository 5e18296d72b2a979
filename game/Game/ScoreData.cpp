#include "ScoreData.h"

namespace HalvornGame {

// Literal colours rather than NPColor's statics: those live in another unit, whose static
// initialisation may not have run yet.
NPFontInfo ScoreData::DefScorefontInfo(11, 16, 0, 1);
NPFontDraw ScoreData::DefScorefontDraw = [] {
    NPFontDraw draw;
    draw.mDrawFlag = 0;
    draw.mHorzGrap = 0;
    draw.mVertGrap = 0;
    draw.mNormalColor = NPColor(1.0f, 1.0f, 1.0f, 1.0f);
    draw.mShadowColor = NPColor(1.0f, 0.0f, 0.0f, 1.0f);
    draw.mStrokeColor = NPColor(1.0f, 1.0f, 1.0f, 1.0f);
    draw.mShadowOrien = 0;
    draw.mShadowWidth = 2;
    draw.mStrokeWidth = 1;
    return draw;
}();
NPVector2 ScoreData::DefScoreFontScale(0.8f, 0.8f);

} // namespace HalvornGame
