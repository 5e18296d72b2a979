#pragma once

#include "GliderAIComp.h"
#include "SkillCoolDown.h"

namespace HalvornGame {

// The Flames role (4): a glider whose skill is a flame rush, fired by the skill button or by a
// second finger on the other half of the screen, then recharged over its cool-down.
class FlamesAIComp : public GliderAIComp {
public:
    static const Zudad::RTTI TYPE;
    // Bounds of the role's table values.
    static constexpr float kMinCoolDownSeconds = 27.0f;
    static constexpr float kMaxRushSeconds = 9.0f;
    static constexpr float kRushSpeedCoeff = 2.5f;

    FlamesAIComp();
    ~FlamesAIComp() override;

    void OnEvent(Zudad::Event* event) override;
    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    void OnUpdate(float dt) override;
    bool ProcessPressDown(Zudad::InputData* input) override;
    void SetPlayerInfo(RoleType role, unsigned char roleLevel, MountsType mount,
                       unsigned char mountLevel) override;
    void SprintSinMove(const float& top, const float& wave, float& y) override;
    bool SprintUpCheck(const float& top, const float& y) override;
    void SprintUpMove(const float& top, float& y) override;
    void SkillRecover() override;

    // Starts the rush; false while the skill charges or a sprint runs.
    bool ReqFlamesRush();

    const SkillCoolDown& GetCoolDown() const { return mCoolDown; }
    bool IsSkillReady() const { return mCoolDown.IsReady(); }
    // The rush's length in 0.0001 s.
    int32_t GetRushUnits() const { return mRushUnits; }

private:
    bool IsFlamesSprint() const {
        return mState == PLAYER_STATE_SPRINT && mSprintReq.type == SPRINT_FLAMES_RUSH;
    }

    int32_t mRushUnits = SkillCoolDown::SecondsToUnits(2.0f);
    SkillCoolDown mCoolDown{SkillCoolDown::SecondsToUnits(45.0f)};
    float mFlameTopY = 0.0f;
    float mFlameWave = 0.0f;
};

} // namespace HalvornGame
