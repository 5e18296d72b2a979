#pragma once

#include <cstdint>

#include "PlayerAIComp.h"

namespace HalvornGame {

// The runner of the tutorial run: a normal runner whose touches count only where the tutorial
// allows them (jumping from a marker on, sliding from the slide lesson on). The lessons make it
// jump or slide by themselves, and at the end of the tutorial courses it runs off the screen.
class TutorialUserAIComp : public PlayerAIComp {
public:
    static const Zudad::RTTI TYPE;

    // Run control (category 5) it handles.
    static constexpr int32_t kEventCoursesEnd = 97;   // the spawner reached the end of the courses
    static constexpr int32_t kEventLessonJump = 99;   // jump now
    static constexpr int32_t kEventLessonSlide = 100; // slide now, and from now on
    static constexpr int32_t kEventJumpSwitch = 101;  // pointer to bool
    // Run control it sends.
    static constexpr int32_t kEventFinished = 96;
    static constexpr int32_t kEventGameOver = 56;
    // How long the lessons' own presses are held, in seconds.
    static constexpr float kJumpHoldSeconds = 0.1f;
    static constexpr float kSlideHoldSeconds = 0.3f;
    // The identity of the lessons' presses; the shell's touches are never 0.
    static constexpr int32_t kLessonTouchId = 0;

    void OnEvent(Zudad::Event* event) override;
    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    void OnUpdate(float dt) override;
    bool ProcessPressDown(Zudad::InputData* input) override;
    // The hurt is over: the tutorial has no revive, the run is over.
    void ReqHurtedEnd() override;

    bool IsJumpAllowed() const { return mJumpAllowed; }
    bool IsSlideAllowed() const { return mSlideAllowed; }
    bool IsReleasePending() const { return mReleasePending; }

private:
    void OnCoursesEnd();
    // Presses at (x, 0) as the player would, held until the release timer runs out.
    void PressForLesson(float x, float holdSeconds);
    void UpdateRunOff();

    bool mJumpAllowed = false;
    bool mSlideAllowed = false;
    float mReleaseTimer = kSlideHoldSeconds;
    bool mReleasePending = false;
    bool mFinishPosted = false;
};

} // namespace HalvornGame
