#pragma once

#include "PhysicsComponent.h"

namespace HalvornGame {

// The runner's collision rectangles: the body (the base's rectangle, what the ground carries) and
// two extras, 0 the dead rectangle (hazards) and 1 the get-item rectangle (stars and power-ups).
// All three are in design pixels relative to the entity's position and follow the entity's scale
// (the global scale times the invincible growth). A slide lowers their tops; the feet stay put.
class PlayerPhyComp : public PhysicsComponent {
public:
    static const Zudad::RTTI TYPE;
    static constexpr int32_t kExtraDead = 0;
    static constexpr int32_t kExtraGetItem = 1;
    static constexpr int32_t kExtraCount = 2;
    static constexpr float kSlideBodyFactor = 0.35f;
    static constexpr float kSlideExtraFactor = 0.5f;

    PlayerPhyComp() = default;

    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    void OnUpdate(float dt) override;

    Zudad::ORect<float> GetBodyCollision() override;
    int GetPhyID() override;

    // Index 0 or 1; any other index is ignored.
    void InitExtraBodyCollision(int index, const Zudad::ORect<float>& rect);
    // Scaled like the body; zero for an index out of range.
    Zudad::ORect<float> GetExtraBodyCollision(int index);
    // In world coordinates; swept: together with the rectangle at the last position.
    Zudad::ORect<float> GetExtraPhyCollision(int index, bool swept);

    // Lowers the tops of the body (to 0.35 of its height) and of the extras (to half of theirs).
    void ReqSlideBody();
    // Gives back the rectangles held before the slide.
    void ResetNormalBody();

    float GetBodyFactor() const { return mBodyFactor; }
    float GetExtraFactor() const { return mExtraFactor; }

private:
    // The entity's scale when it is not exactly 1 on x; (1, 1) otherwise.
    Zudad::Vec2D<float> GetRectScale();
    Zudad::ORect<float> ScaledRect(const Zudad::ORect<float>& r);
    // Tells the visual where the body's centre now is.
    void NotifyBodyChanged();

    Zudad::ORect<float> mExtraRects[kExtraCount];
    // The rectangles as they were before the slide: restoring them keeps repeated slides from
    // wearing the tops away through rounding.
    Zudad::ORect<float> mNormalBody;
    Zudad::ORect<float> mNormalExtraRects[kExtraCount];
    float mBodyFactor = 1.0f;
    float mExtraFactor = 1.0f;
};

} // namespace HalvornGame
