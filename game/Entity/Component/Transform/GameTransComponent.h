#pragma once

#include "Transform.h"
#include "TransformComponent.h"

namespace HalvornGame {

// The game's transform component. Besides the framework's transforms it keeps the local
// transform as it stood at the end of the previous update, so that a moving body can be swept
// between its last and its current position.
class GameTransComponent : public Zudad::TransformComponent {
public:
    static const Zudad::RTTI TYPE;

    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    // Runs in the transform phase, after the AI and physics phases have moved the entity.
    void OnUpdate(float dt) override;

    const Zudad::Vec2D<float>& GetPosition() const { return GetLocalTransform().position; }
    // The default transform's position until the first transform phase after creation.
    const Zudad::Vec2D<float>& GetLastPosition() const { return mLast.position; }
    const Zudad::Transform& GetLastTransform() const { return mLast; }

private:
    Zudad::Transform mLast;
};

} // namespace HalvornGame
