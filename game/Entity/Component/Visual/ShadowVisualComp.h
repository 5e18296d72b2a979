#pragma once

#include <cstdint>

#include "NuboVisualComponent.h"
#include "Vec2D.h"

namespace Zudad {
class Entity;
}

namespace HalvornGame {

class SceneSpawnAIComp;

// Who casts the shadow; 0 draws none.
enum ShadowType : int32_t {
    SHADOW_NONE = 0,
    SHADOW_PLAYER = 1,
    SHADOW_MOUNT = 2,
    SHADOW_PET = 3,
    SHADOW_THIEF = 4,
};

// The blob shadow under the runner, its mount, the pet or the thief's box: placed on the ground
// below its owner and shrinking as the owner rises above it.
class ShadowVisualComp : public NuboVisualComponent {
public:
    static const Zudad::RTTI TYPE;

    ShadowVisualComp();
    ~ShadowVisualComp() override;

    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    using NuboVisualComponent::OnCreate;
    // The visual's own keys, then an empty actor node of its own, hidden.
    void OnCreate(Json::Value* description) override;
    // 129 turns a runner's shadow to the one on foot, 130 with a non-zero first payload word to
    // the mount's.
    void OnEvent(Zudad::Event* event) override;
    void OnUpdate(float dt) override;

    // Called when a run starts: the shadow's type and the course streamer of the spawner entity.
    void Init(int32_t type, Zudad::Entity* spawner);
    // Points the node at the type's animation and plays it looping; nothing for the same type.
    void SwitchType(int32_t type);
    // Follows the owner onto the ground the course streamer reports.
    void UpdateCurShadow();
    // Scales the shadow by the owner's height above the ground; hides it when the owner is more
    // than 25 pixels below the ground.
    void UpdateShadowScale(const Zudad::Vec2D<float>& ownerPos, float scale);

    int32_t GetShadowType() const { return mShadowType; }
    float GetGroundHeight() const { return mGroundHeight; }
    SceneSpawnAIComp* GetCourseStreamer() const { return mCourseStreamer; }

private:
    // The owner's position and x scale by shadow type.
    void GetOwnerPlacement(Zudad::Vec2D<float>& pos, float& scale) const;

    SceneSpawnAIComp* mCourseStreamer = nullptr; // not owned
    int32_t mShadowType = SHADOW_NONE;
    float mGroundHeight = 0.0f;
};

} // namespace HalvornGame
