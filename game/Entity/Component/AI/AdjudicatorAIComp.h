#pragma once

#include "GliderAIComp.h"
#include "SkillCoolDown.h"

namespace HalvornGame {

class AdjudicatorVisualComp;

// The Adjudicator role (7): a glider that rises again after a death while it has judgements left,
// then runs protected (invincible, with the cloud ladders) for the judgement time.
class AdjudicatorAIComp : public GliderAIComp {
public:
    static const Zudad::RTTI TYPE;
    // Bounds of the role's table values.
    static constexpr uint32_t kMaxJudgements = 2;
    static constexpr float kMaxJudgementSeconds = 21.0f;
    // Where the risen runner is placed above the screen's top.
    static constexpr float kRebornY = 200.0f;
    // State icons of the skill panel.
    static constexpr uint16_t kIconJudgementLeft = 4;
    static constexpr uint16_t kIconNoJudgement = 5;

    AdjudicatorAIComp();
    ~AdjudicatorAIComp() override;

    void OnEvent(Zudad::Event* event) override;
    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    void OnUpdate(float dt) override;
    void ReqHurtedEnd() override;
    bool IsInvincible() override;
    void SetPlayerInfo(RoleType role, unsigned char roleLevel, MountsType mount,
                       unsigned char mountLevel) override;
    void ClearAllPropsEffect() override;

    // Spends a judgement and starts the rise; false when none is left.
    bool ReqJudgement();
    // The rise has played: the runner runs again, protected.
    void OnRebornEnd();
    void RefreshStateIcon();

    uint32_t GetJudgements() const { return mJudgements; }
    int32_t GetJudgementUnits() const { return mJudgementUnits; }
    int32_t GetJudgementLeft() const { return mJudgementLeft; }

private:
    AdjudicatorVisualComp* JudgeVisual() const;
    void ShowJudgementEffect(bool on);

    uint32_t mJudgements = 1;
    int32_t mJudgementUnits = SkillCoolDown::SecondsToUnits(10.0f);
    // Signed: the protection ends when it runs below zero.
    int32_t mJudgementLeft = 0;
};

} // namespace HalvornGame
