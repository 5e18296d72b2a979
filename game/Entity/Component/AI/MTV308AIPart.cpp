/*
 * Runs a two-phase cycle from OnUpdate: wait until enough star groups are completed, then hold a
 * higher bonus score factor for a set time. The group count comes from the shared game data and is
 * compared with a mark taken when the last skill ended. Both phase changes switch the factor and
 * tell the runner's entity.
 */
#include "MTV308AIPart.h"

#include "ConfigCenter.h"
#include "Entity.h"
#include "EntityEvent.h"
#include "Event.h"
#include "GameData.h"
#include "MountsModel.h"
#include "PlayerAIComp.h"
#include "PlayerManager.h"
#include "ProfileManager.h"

namespace HalvornGame {

namespace {

uint32_t MTV308GroupsCompleted() {
    return ProfileManager::self != nullptr ? ProfileManager::self->GetGameData().starGroupsCompleted : 0u;
}

void MTV308SwitchBonusFactor(uint32_t factor) {
    if (PlayerManager::self != nullptr) {
        PlayerManager::self->SwitchBaseBounsScoreAddition(static_cast<float>(factor));
    }
}

} // namespace

MTV308AIPart::MTV308AIPart(MountsType mount, uint8_t level, PlayerAIComp* owner)
    : MountsAIPart(mount, level, owner) {
    const MountsModel* model = ConfigCenter::self != nullptr ? ConfigCenter::self->GetMountsModel() : nullptr;
    const UpgradeParams* params = model != nullptr ? model->GetUpgradeParamInfo(mount, level) : nullptr;
    // Without a record for this mount and level the header's default factors stay in force.
    if (params != nullptr) {
        mBaseBonusFactor = MountsUpdateParam::FirstValue(*params);
        mSkillBonusFactor = MountsUpdateParam::SecondValue(*params);
    }
}

void MTV308AIPart::OnUpdate(float dt) {
    if (mSkillTimeLeft > 0.0f) {
        mSkillTimeLeft -= dt;
        mSkillTimeElapsed += dt;
        if (mSkillTimeLeft <= 0.0f) {
            // The next skill counts its groups from here, not from when this one began.
            mStarGroupMark = MTV308GroupsCompleted();
            ResetEffect();
        }
        // Groups completed while the skill runs start nothing, and the mark taken at its end
        // leaves them out: a skill ending at 23 groups makes the next one due at 43.
        return;
    }
    // Compared as a difference: a run's count that was reset below the mark waits to pass it again.
    const uint32_t groups = MTV308GroupsCompleted();
    if (groups < mStarGroupMark || groups - mStarGroupMark < kGroupsPerSkill) {
        return;
    }
    // 50000 / 10000 gives 5 seconds.
    mSkillTimeLeft = static_cast<float>(mSkillDuration) / PlayerAIComp::kTimeUnits;
    mSkillTimeElapsed = 0.0f;
    MTV308SwitchBonusFactor(mSkillBonusFactor);
    SendSkill(1);
}

void MTV308AIPart::OnRemove(bool destroy) {
    (void)destroy;
}

void MTV308AIPart::ResetEffect() {
    mSkillTimeLeft = 0.0f;
    MTV308SwitchBonusFactor(mBaseBonusFactor);
    SendSkill(0);
    // Cleared after the event, so a handler can still read how long the skill ran.
    mSkillTimeElapsed = 0.0f;
}

void MTV308AIPart::SendSkill(uint8_t on) {
    PlayerAIComp* runner = GetOwner();
    Zudad::Entity* entity = runner != nullptr ? runner->GetEntity() : nullptr;
    if (entity == nullptr) {
        return;
    }
    uint8_t payload = on;
    Zudad::Event event(EVENT_CATEGORY_ENTITY, kEventSkill, &payload);
    entity->OnEvent(&event);
}

} // namespace HalvornGame
