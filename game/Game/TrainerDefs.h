#pragma once

#include <cstdint>
#include <string>

#include "NPColor.h"

namespace HalvornGame {

// The Trainer's follower is always in one of these moods; each raises one kind of score.
enum RetinueState : int32_t {
    RETINUE_STATE_PLAY_SCORE = 0, // the run's score
    RETINUE_STATE_MONSTER = 1,    // monsters' points
    RETINUE_STATE_FLY_STAR = 2,   // fly stars' points
    RETINUE_STATE_BONUS = 3,      // the bonus level's points
    RETINUE_STATE_COUNT = 4,
};

// What the Trainer's skill gives it when it fires.
enum BeastSkillPropsType : int32_t {
    BEAST_SKILL_INVINCIBLE = 0,
    BEAST_SKILL_MAGNET = 1,
    BEAST_SKILL_PASS_THROUGH = 2,
    BEAST_SKILL_FLY = 3,
    BEAST_SKILL_RUSH = 4,
    BEAST_SKILL_LONG_RUSH = 5,
    // No type drawn yet.
    BEAST_SKILL_NONE = 6,
};

// How the follower shows one mood: its colour and the hint the running display shows.
struct TRStateData {
    NPColor colour;
    std::string hint;
};

} // namespace HalvornGame
