#pragma once

#include "PhysicsComponent.h"

namespace HalvornGame {

// The body of a ground, set by the course streamer and listed under its own physics id.
class GroundPhyComp : public PhysicsComponent {
public:
    static const Zudad::RTTI TYPE;
    static constexpr int kPhyID = 4;

    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    int GetPhyID() override;
};

} // namespace HalvornGame
