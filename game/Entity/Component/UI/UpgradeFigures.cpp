/*
 * Brings role and mount levels into one common set of figures, so that a page can show either
 * without knowing its table, and turns figures into bar fractions and text.
 */
#include "UpgradeFigures.h"

#include <cmath>
#include <cstdio>

#include "MountsModel.h"
#include "PlayerModel.h"

namespace HalvornGame {

UpgradeFigures UpgradeFigures::Of(const PlayerUpgradeInfo& info) {
    UpgradeFigures figures;
    figures.level = info.level;
    figures.params[kMagnet] = info.magnetTime;
    figures.params[kInvincible] = info.invincibleTime;
    // Both tables call this figure only their third; it takes the kFlyStar slot.
    figures.params[kFlyStar] = info.thirdValue;
    figures.params[kSprint] = info.flyTime;
    figures.params[kLadder] = info.cloudLadderTime;
    figures.score = info.scoreAddition;
    figures.coin = info.goldAddition;
    return figures;
}

UpgradeFigures UpgradeFigures::Of(const MountsUpgradeInfo& info) {
    UpgradeFigures figures;
    figures.level = info.level;
    figures.params[kMagnet] = info.magnetAddition;
    figures.params[kInvincible] = info.invincibleAddition;
    figures.params[kFlyStar] = info.thirdAddition;
    figures.params[kSprint] = info.sprintAddition;
    figures.params[kLadder] = info.ladderAddition;
    figures.score = info.scoreAddition;
    figures.coin = info.coinAddition;
    return figures;
}

float UpgradeFigures::BarRatio(float cur, float min, float max) {
    const float span = max - min;
    // Written as a negated test so that a NaN span also gives a full bar and is not divided by.
    if (!(std::fabs(span) > 0.0f)) {
        return 1.0f;
    }
    // Falling values work too: from 10 down to 4, a current 7 gives -3 / -6 = 0.5.
    const float ratio = (cur - min) / span;
    return !(ratio > 0.0f) ? 0.0f : ratio > 1.0f ? 1.0f : ratio;
}

std::string UpgradeFigures::DefaultText(double value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%g", value);
    return text;
}

} // namespace HalvornGame
