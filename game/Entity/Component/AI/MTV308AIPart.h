#pragma once

#include "MountsAIPart.h"

namespace HalvornGame {

// Mount 8: every 20 star groups completed, counted from the end of its previous skill, the mount's
// skill raises the bonus-level score factor for a while and tells the runner's entity (10/437).
class MTV308AIPart : public MountsAIPart {
public:
    // Star groups completed between two skills.
    static constexpr uint32_t kGroupsPerSkill = 20;
    // Factors without a special-values record for the mount's level.
    static constexpr uint32_t kBaseBonusFactor = 12;
    static constexpr uint32_t kSkillBonusFactor = 20;
    static constexpr int32_t kEventSkill = 437;

    MTV308AIPart(MountsType mount, uint8_t level, PlayerAIComp* owner);

    void OnUpdate(float dt) override;
    void OnRemove(bool destroy) override;

    // Ends a running skill: the base factor again, 10/437 with 0.
    void ResetEffect();

    bool IsSkillActive() const { return mSkillTimeLeft > 0.0f; }
    float GetSkillTimeLeft() const { return mSkillTimeLeft; }
    float GetSkillTimeElapsed() const { return mSkillTimeElapsed; }
    uint32_t GetStarGroupMark() const { return mStarGroupMark; }
    uint32_t GetBaseBonusFactor() const { return mBaseBonusFactor; }
    uint32_t GetSkillBonusFactor() const { return mSkillBonusFactor; }

private:
    void SendSkill(uint8_t on);

    float mSkillTimeLeft = 0.0f;
    uint32_t mSkillDuration = 50000; // 1/10000 s
    uint32_t mStarGroupMark = 0;
    uint32_t mBaseBonusFactor = kBaseBonusFactor;
    uint32_t mSkillBonusFactor = kSkillBonusFactor;
    float mSkillTimeElapsed = 0.0f;
};

} // namespace HalvornGame
