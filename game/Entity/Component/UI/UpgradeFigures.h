#pragma once

#include <cstdint>
#include <string>

namespace HalvornGame {

struct PlayerUpgradeInfo;
struct MountsUpgradeInfo;

// The values of one role or mount level as the shop pages show them, whichever table they come
// from: the five run parameters, then the score and coin bonuses.
struct UpgradeFigures {
    enum Param : int32_t { kMagnet, kInvincible, kFlyStar, kSprint, kLadder, kParamCount };

    uint8_t level = 0;
    float params[kParamCount] = {};
    float score = 0.0f;
    float coin = 0.0f;

    static UpgradeFigures Of(const PlayerUpgradeInfo& info);
    static UpgradeFigures Of(const MountsUpgradeInfo& info);

    // How far cur has come from min toward max, within [0, 1]. A value whose maximum equals its
    // minimum has nowhere to go: its bar shows full.
    static float BarRatio(float cur, float min, float max);
    // A number as the default stream prints it: six significant digits, no trailing zeros (8.5);
    // below a thousandth either way, 0.
    static std::string DefaultText(double value);
};

} // namespace HalvornGame
