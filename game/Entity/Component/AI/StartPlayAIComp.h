#pragma once

#include <cstdint>

#include "GameObjAIComponent.h"

namespace HalvornGame {

// The intro's character: on 10/354 it waits at three quarters of the screen and has the comic
// shown (10/357); once the comic has ended (10/358) it runs right, releases the runner's run-in
// (10/355) as it passes 80 % of the screen width and is gone 200 pixels past the right edge.
class StartPlayAIComp : public GameObjAIComponent {
public:
    static const Zudad::RTTI TYPE;
    static constexpr float kDefaultSpeed = 650.0f;
    static constexpr float kStartY = 200.0f;
    static constexpr float kStartFraction = 0.75f;
    static constexpr float kReleaseFraction = 0.8f;
    static constexpr float kGoneMargin = 200.0f;

    enum IntroState : int32_t {
        INTRO_IDLE = 0,
        INTRO_CROSSING = 1,
        INTRO_RUNNER_RELEASED = 2,
    };

    ~StartPlayAIComp() override;
    void OnEvent(Zudad::Event* event) override;
    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    using GameObjAIComponent::OnCreate;
    // "Speed": design pixels per second, times the screen adaptation ratio.
    void OnCreate(Json::Value* description) override;
    void OnUpdate(float dt) override;
    bool IsCollidable() override;

    void ResetAI();
    void OnStartPlay();

    float GetSpeed() const { return mSpeed; }
    int32_t GetState() const { return mState; }

private:
    float mSpeed = kDefaultSpeed;
    int32_t mState = INTRO_IDLE;
};

} // namespace HalvornGame
