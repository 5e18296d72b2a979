#pragma once

#include <cstdint>

#include "GameObjAIComponent.h"
#include "Vec2D.h"

namespace HalvornGame {

enum AeroliteState : int32_t {
    AEROLITE_WAITING = 0,
    AEROLITE_WARNING = 1,
    AEROLITE_FALLING = 2,
    AEROLITE_FINISHED = 3,
};

// A meteor of the course. Its target (the course position) drives it: within the warning
// distance of the camera a marker rides the screen's right edge; within one render width the
// meteor appears at the target and drifts left, deadly only while falling. Smashed, passed or
// skipped (the runner sprints when its warning would start), it is finished.
class AeroliteAIComp : public GameObjAIComponent {
public:
    static const Zudad::RTTI TYPE;
    static constexpr float kDefaultWarningDistance = 2200.0f;
    static constexpr float kDefaultFallingDistance = 1000.0f;
    static constexpr float kDefaultSpeed = -100.0f;
    // The daily report task counting the aerolites the runner dodged.
    static constexpr int32_t kDodgedReportTask = 1;

    // The pause events; then id 120 of any category smashes it (no strip test).
    void OnEvent(Zudad::Event* event) override;
    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    using GameObjAIComponent::OnCreate;
    // "WarningDistance", "FallingDistance" and "Speed" (floats); the render width is added to the
    // warning distance and replaces the falling distance; the speed is scaled by the speed scale.
    void OnCreate(Json::Value* description) override;
    void OnRemove(bool destroy) override;
    void OnUpdate(float dt) override;
    bool IsCollidable() override;
    virtual void OnBreak();

    // Called by the course streamer once it has placed the aerolite.
    void SetAerolitePos(const Zudad::Vec2D<float>& pos) { mTargetPos = pos; }

    void UpdatePreReady();
    void UpdateWarningState();
    void UpdateFallingState(float dt);
    void SwitchWarning(const Zudad::Vec2D<float>& camera);
    void SwitchFalling();
    void SwitchFallEnd();

    int32_t GetState() const { return mState; }
    float GetWarningDistance() const { return mWarningDistance; }
    float GetFallingDistance() const { return mFallingDistance; }
    float GetSpeed() const { return mSpeed; }
    const Zudad::Vec2D<float>& GetTargetPos() const { return mTargetPos; }
    float GetWidth() const { return mWidth; }

private:
    void SwitchVisual(int32_t state);

    float mWarningDistance = kDefaultWarningDistance;
    float mFallingDistance = kDefaultFallingDistance;
    // Pixels per second; negative is leftwards.
    float mSpeed = kDefaultSpeed;
    int32_t mState = AEROLITE_WAITING;
    Zudad::Vec2D<float> mTargetPos;
    // The falling meteor's visual width.
    float mWidth = 0.0f;
};

} // namespace HalvornGame
