#pragma once

#include <cstdint>

#include "GameObjAIComponent.h"

namespace HalvornGame {

// How the course lays a monster out: 0 "Monster", 1 "LargeMonster", 2 "FloatMonster",
// 3 "MoveMonster". Types 0 and 1 break on 10/120, the floating ones on 10/408.
enum MonsterType : int32_t {
    MONSTER_NORMAL = 0,
    MONSTER_LARGE = 1,
    MONSTER_FLOAT = 2,
    MONSTER_MOVE = 3,
};

// A monster of the course: breaks once when the runner smashes it or a screen clear reaches it,
// then scores, may drop a fly star and shows its break.
class MonsterAIComp : public GameObjAIComponent {
public:
    static const Zudad::RTTI TYPE;
    static constexpr int32_t kEventBreak = 120;
    static constexpr int32_t kEventBreakFloat = 408;
    static constexpr int32_t kEventScorePopup = 168;
    static constexpr int32_t kEventDropFlyStar = 122;
    static constexpr uint32_t kScore = 50;
    static constexpr uint32_t kLargeScore = 80;

    // The pause events; then ids 120 and 408 of any category break a monster that is not broken
    // and lies in the cleared strip (a 408 always tests one render width, whatever its payload).
    void OnEvent(Zudad::Event* event) override;
    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    void OnFinalize() override;
    void OnRemove(bool destroy) override;
    bool IsCollidable() override;

    // Called by the course streamer when it places the monster; passes the type to the visual.
    void SetMonsterType(int32_t type);
    int32_t GetMonsterType() const { return mMonsterType; }
    bool IsBroken() const { return mBroken != 0; }

    // The break: the visual's, the score record (also shown as a pop-up) and the fly-star draw.
    // fromBelow: a floating monster hit from underneath.
    void OnBreak(bool fromBelow);

protected:
    int32_t mMonsterType = MONSTER_NORMAL;
    uint8_t mBroken = 0;
};

} // namespace HalvornGame
