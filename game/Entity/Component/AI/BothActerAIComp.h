#pragma once

#include "GliderAIComp.h"
#include "SkillCoolDown.h"

namespace HalvornGame {

// The BothActer role (9): two forms switched by the skill button, a double jumper and a glider
// with one air jump. A switch asked for in the air waits for the next landing or ground jump.
class BothActerAIComp : public GliderAIComp {
public:
    static const Zudad::RTTI TYPE;
    static constexpr uint32_t kJumperJumps = 2;
    static constexpr uint32_t kGliderJumps = 1;
    // State icons of the skill panel.
    static constexpr uint16_t kIconJumper = 2;
    static constexpr uint16_t kIconGlider = 3;

    BothActerAIComp();
    ~BothActerAIComp() override;

    void OnEvent(Zudad::Event* event) override;
    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    void ResetContinuousJumpCount() override;
    void ReqJump() override;

    void SwitchState(bool gliderForm);
    void RefreshStateIcon();

    bool IsGliderForm() const { return mGliderForm; }
    bool IsGliderFormWanted() const { return mWantGliderForm; }

private:
    bool mGliderForm = false;
    bool mWantGliderForm = false;
};

} // namespace HalvornGame
