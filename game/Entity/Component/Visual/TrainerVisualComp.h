#pragma once

#include "PlayerVisualComp.h"

namespace HalvornGame {

// The Trainer's look: the runner's, and the "holy" glow over its head when its skill fires.
class TrainerVisualComp : public PlayerVisualComp {
public:
    static const Zudad::RTTI TYPE;

    TrainerVisualComp();
    ~TrainerVisualComp() override;

    // 5/421 (the skill fires) plays the glow; its end (10/12) hides it.
    void OnEvent(Zudad::Event* event) override;
    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    void InitVisualRes(const RoleType& role, const MountsType& mount, unsigned short roleLevel,
                       unsigned short mountLevel) override;
    // The glow follows the head down while sliding.
    bool PlayActionAnim(PlayAction action, bool loop, bool forced) override;

    NP2DSActorRef* GetHolyActor() const { return mHoly; }

private:
    void PlaceHoly(PlayAction action);

    NP2DSActorRef* mHoly = nullptr; // a child of the root
};

} // namespace HalvornGame
