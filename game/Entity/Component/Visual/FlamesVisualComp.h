#pragma once

#include "PlayerVisualComp.h"

namespace HalvornGame {

// The Flames runner's look: the base one, and the flames of its rush drawn beneath the shell.
class FlamesVisualComp : public PlayerVisualComp {
public:
    static const Zudad::RTTI TYPE;
    static constexpr const char* kFlameActorName = "Flames_rush";

    FlamesVisualComp();
    ~FlamesVisualComp() override;

    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    void InitVisualRes(const RoleType& role, const MountsType& mount, unsigned short roleLevel,
                       unsigned short mountLevel) override;
    void PlaySprintEffect(SprintType type) override;
    void StopSprintEffect(SprintType type) override;

    NP2DSActorRef* GetFlameActor() const { return mFlameActor; }

private:
    NP2DSActorRef* mFlameActor = nullptr;
};

} // namespace HalvornGame
