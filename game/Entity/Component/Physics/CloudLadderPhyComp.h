#pragma once

#include "PhysicsComponent.h"

namespace HalvornGame {

// The body of a cloud ladder, listed under its own physics id.
class CloudLadderPhyComp : public PhysicsComponent {
public:
    static const Zudad::RTTI TYPE;
    static constexpr int kPhyID = 8;

    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    int GetPhyID() override;
};

} // namespace HalvornGame
