#pragma once

#include "PlayerVisualComp.h"

namespace HalvornGame {

// The Engineer's look: the runner's, and its own shell (appearing, held and breaking), drawn above
// the runner's actors.
class EngineerVisualComp : public PlayerVisualComp {
public:
    static const Zudad::RTTI TYPE;
    // Mounts that carry the rider higher lift the shell by these many design pixels.
    static constexpr float kShellLiftMount4 = 30.0f;
    static constexpr float kShellLiftMount5 = 20.0f;

    EngineerVisualComp();
    ~EngineerVisualComp() override;

    // The end of the shell's appearance (10/12) starts the held shell.
    void OnEvent(Zudad::Event* event) override;
    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    void InitVisualRes(const RoleType& role, const MountsType& mount, unsigned short roleLevel,
                       unsigned short mountLevel) override;
    void InitShellScale(const float& scale) override;

    void PlayEngShellEffect();
    void StopEngShellEffect();

    NP2DSActorRef* GetEngShellAppear() const { return mEngShellAppear; }
    NP2DSActorRef* GetEngShell() const { return mEngShell; }
    NP2DSActorRef* GetEngShellBreak() const { return mEngShellBreak; }
    NP2DSActorRef* GetEngShellLow() const { return mEngShellLow; }

private:
    // All children of the root once InitVisualRes has run; null when the option leaves them out.
    NP2DSActorRef* mEngShellAppear = nullptr;
    NP2DSActorRef* mEngShell = nullptr;
    NP2DSActorRef* mEngShellBreak = nullptr;
    NP2DSActorRef* mEngShellLow = nullptr;
};

} // namespace HalvornGame
