#pragma once

#include <cstdint>
#include <vector>

#include "PlayerAIComp.h"
#include "RetinueHolder.h"
#include "SkillCoolDown.h"
#include "TrainerDefs.h"

namespace HalvornGame {

struct UpgradeParams;

// The Trainer (role 8): a runner with two air jumps and a follower whose mood raises one kind of
// score. When the skill has charged, the running display sends a star from its skill icon to the
// Trainer (through the follower's visual); the star's arrival (5/421) gives the Trainer one random
// beast-skill effect and the follower a new mood.
class TrainerAIComp : public PlayerAIComp {
public:
    static const Zudad::RTTI TYPE;
    // The follower's template.
    static constexpr const char* ITEMSCRAFT = "ItemsCraft";
    static constexpr int32_t kEventStarArrived = 421;
    // The role table's values are kept within these.
    static constexpr float kMinCoolDownSeconds = 22.0f;
    static constexpr float kMaxEffectSeconds = 10.0f;
    // The draw weights of the beast-skill types 0 to 5.
    static constexpr float kBeastWeights[BEAST_SKILL_NONE] = {0.25f, 0.3f, 0.25f, 0.185f, 0.01f, 0.005f};
    // The mood values before the template's ("RST_PlayScore", "RST_Monster", "RST_FlyStar",
    // "RST_Bonus").
    static constexpr float kDefaultStateValues[RETINUE_STATE_COUNT] = {1.2f, 1.0f, 2.0f, 9.0f};

    TrainerAIComp();
    ~TrainerAIComp() override;

    void OnEvent(Zudad::Event* event) override;
    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    using PlayerAIComp::OnCreate;
    // The runner's keys, then the four mood values.
    void OnCreate(Json::Value* description) override;
    void OnFinalize() override;
    void OnRemove(bool destroy) override;
    void OnDestroy() override;
    void OnUpdate(float dt) override;
    void SetPlayerInfo(RoleType role, unsigned char roleLevel, MountsType mount,
                       unsigned char mountLevel) override;
    void ClearAllPropsEffect() override;
    void SkillRecover() override;

    // The skill values of the role's level: the cool-down (at least 22 s) and the effects'
    // duration (at most 10 s). Null changes nothing.
    void ApplyUpgradeParams(const UpgradeParams* params);
    // The charge and its reports, as the tick runs them.
    void UpdateCoolDown(float dt);
    void RefreshCDTick();
    // The star arrived: one valid beast-skill effect (if any), a new mood, the cool-down again.
    void ReqBeastSkill();
    // A type drawn by the weights from the C generator; 1 when the weights fall short.
    BeastSkillPropsType RandBSPropsType() const;
    bool CanAnyPropsValid();
    bool IsBSPTValid(BeastSkillPropsType type);
    void ReqBSPT(BeastSkillPropsType type);
    void ReqRetinueState();

    const SkillCoolDown& GetCoolDown() const { return mCoolDown; }
    int32_t GetEffectDuration() const { return mEffectDuration; }
    BeastSkillPropsType GetLastBSPType() const { return mLastType; }
    RetinueState GetRetinueState() const { return mRetinueState; }
    float GetStateValue(RetinueState state) const;
    Zudad::Entity* GetFollower() const { return mFollower.Get(); }

private:
    // Sets the character manager's bonus of the current mood, after clearing the others.
    void ApplyStateBonus();

    SkillCoolDown mCoolDown;
    // Units of 0.0001 s.
    int32_t mEffectDuration;
    BeastSkillPropsType mLastType = BEAST_SKILL_NONE;
    std::vector<float> mWeights;
    RetinueState mRetinueState = RETINUE_STATE_PLAY_SCORE;
    float mStateValues[RETINUE_STATE_COUNT];
    RetinueHolder mFollower;
};

} // namespace HalvornGame
