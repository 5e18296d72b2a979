/*
 * Breaks a monster once and pays out for it. OnEvent takes the two break events, tests whether the
 * monster's body lies in the strip being cleared, sets the broken flag and calls OnBreak, which
 * plays the visual, books the score and draws for a fly star. The same flag switches off
 * collision, and OnFinalize and OnRemove clear it so that the object can be used again.
 */
#include "MonsterAIComp.h"

#include "Entity.h"
#include "Event.h"
#include "GameData.h"
#include "MonsterVisualComp.h"
#include "PhysicsComponent.h"
#include "ProfileManager.h"
#include "SceneObjectParts.h"
#include "SceneObjectRules.h"
#include "WeightedDraw.h"

namespace HalvornGame {

const Zudad::RTTI MonsterAIComp::TYPE{"MonsterAIComp", &GameObjAIComponent::TYPE};

const Zudad::RTTI* MonsterAIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* MonsterAIComp::Clone() const {
    return new MonsterAIComp();
}

void MonsterAIComp::OnEvent(Zudad::Event* event) {
    GameObjAIComponent::OnEvent(event);
    if (event == nullptr || (event->mId != kEventBreak && event->mId != kEventBreakFloat) || mBroken != 0) {
        return;
    }
    PhysicsComponent* body = SceneObjectParts::Physics(mEntity);
    if (body == nullptr) {
        return;
    }
    const bool clear = event->mId == kEventBreak;
    const float width = SceneObjectRules::ScreenClearWidth(clear ? event->mData : nullptr);
    // A monster outside the strip stays unbroken and can still answer a later event.
    if (!SceneObjectRules::OverlapsScreenStrip(body->GetPhyCollision(false), SceneObjectRules::CameraX(),
                                               width)) {
        return;
    }
    // Set before OnBreak, so a break event arriving while this one is handled is ignored.
    mBroken = 1;
    // The runner marks a floating monster it hit from below in bit 0 of the payload's first byte.
    const bool fromBelow =
        !clear && event->mData != nullptr && (*static_cast<const uint8_t*>(event->mData) & 1u) != 0;
    OnBreak(fromBelow);
}

void MonsterAIComp::OnFinalize() {
    GameObjAIComponent::OnFinalize();
    mBroken = 0;
}

void MonsterAIComp::OnRemove(bool destroy) {
    GameObjAIComponent::OnRemove(destroy);
    mBroken = 0;
}

bool MonsterAIComp::IsCollidable() {
    return mBroken == 0;
}

void MonsterAIComp::SetMonsterType(int32_t type) {
    mMonsterType = type;
    // The type is kept even without a visual, because the score depends on it.
    if (auto* visual = SceneObjectParts::VisualOf<MonsterVisualComp>(mEntity)) {
        visual->SetMonsterType(type);
    }
}

void MonsterAIComp::OnBreak(bool fromBelow) {
    if (auto* visual = SceneObjectParts::VisualOf<MonsterVisualComp>(mEntity)) {
        visual->OnBreak(fromBelow);
    }
    const Zudad::Vec2D<float> position = SceneObjectParts::Position(mEntity);
    const bool large = mMonsterType == MONSTER_LARGE;
    GameData* data = ProfileManager::self != nullptr ? &ProfileManager::self->GetGameData() : nullptr;

    ScoreData record;
    record.position = position;
    record.score = large ? kLargeScore : kScore;
    record.factor = SceneObjectParts::MonsterScoreFactor();
    const uint32_t luckyTimes = data != nullptr ? data->GetLuckyMonsterTimes() : 0;
    // The first lucky time adds nothing: 0 or 1 leaves the factor alone, 3 raises it by 2.
    if (luckyTimes >= 1) {
        record.factor += static_cast<float>(luckyTimes - 1);
    }
    if (data != nullptr) {
        data->AddScore(record, SCORE_TYPE_MONSTER, large ? 1 : 0);
    }
    // The pop-up is sent even when there is no game data to book the score in.
    SceneObjectParts::PostToEntityManager(kEventScorePopup, &record);

    const float rate = SceneObjectParts::FlyStarRate();
    const float luckyAdd = data != nullptr ? data->GetLuckyFlyStarAdd() : 0.0f;
    // The lucky bonus scales the rate instead of adding to it: a rate of 0.1 with a bonus of 0.5
    // drops a star on draws up to 0.15.
    if (WeightedDraw::NextRandom() <= static_cast<double>(rate * (1.0f + luckyAdd))) {
        float at[2] = {position.x, position.y};
        SceneObjectParts::PostToEntityManager(kEventDropFlyStar, at);
    }
}

} // namespace HalvornGame
