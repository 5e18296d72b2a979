#pragma once

#include "ORect.h"
#include "PhysicsComponent.h"

namespace HalvornGame {

// A monster's body, plus a second rectangle (the part a floating monster can be bumped from
// below on) that the collision code asks for separately.
class MonsterPhyComp : public PhysicsComponent {
public:
    static const Zudad::RTTI TYPE;
    static constexpr int kPhyID = 5;

    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    int GetPhyID() override;

    // Entity-local, unscaled: the entity's scale is applied when it is read.
    void InitExtraBodyCollision(const Zudad::ORect<float>& rect) { mExtraBody = rect; }
    const Zudad::ORect<float>& GetExtraBody() const { return mExtraBody; }
    // The extra rectangle in world coordinates: scaled by the entity's transform scale unless its x
    // scale is exactly 1, then moved to the entity's position.
    Zudad::ORect<float> GetExtraPhyCollision();

private:
    Zudad::ORect<float> mExtraBody;
};

} // namespace HalvornGame
