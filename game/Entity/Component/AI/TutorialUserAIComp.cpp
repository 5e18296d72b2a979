/*
 * Filters the runner's presses through a jump and a slide permission, and plays the lessons' moves
 * as simulated presses. Run control events change the permissions or start a lesson press, which
 * takes the same ProcessPressDown path as a real touch. OnUpdate later releases that press and,
 * once the courses have ended, watches for the runner to pass the finish point.
 */
#include "TutorialUserAIComp.h"

#include "EntityEvent.h"
#include "Event.h"
#include "GameConfig.h"
#include "InputData.h"
#include "PlayerVisualComp.h"

namespace HalvornGame {

const Zudad::RTTI TutorialUserAIComp::TYPE{"TutorialUserAIComp", &PlayerAIComp::TYPE};

const Zudad::RTTI* TutorialUserAIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* TutorialUserAIComp::Clone() const {
    return new TutorialUserAIComp();
}

bool TutorialUserAIComp::ProcessPressDown(Zudad::InputData* input) {
    if (input == nullptr) {
        return false;
    }
    const float x = static_cast<float>(input->current.x);
    // Without a GameConfig the right half is the jump area, middle included: at width 960, x = 480
    // jumps and 479 slides.
    const bool jumpArea =
        GameConfig::self != nullptr ? GameConfig::self->IsTouchInJumpArea(x) : !(x < 0.5f * RenderWidth());
    if (jumpArea ? !mJumpAllowed : !mSlideAllowed) {
        return false;
    }
    return PlayerAIComp::ProcessPressDown(input);
}

void TutorialUserAIComp::OnEvent(Zudad::Event* event) {
    PlayerAIComp::OnEvent(event);
    if (event == nullptr || event->mCategory != EVENT_CATEGORY_RUN_CONTROL) {
        return;
    }
    switch (event->mId) {
        case kEventCoursesEnd:
            OnCoursesEnd();
            break;
        case kEventLessonJump: {
            // The lesson's jump is taken even where the player may not jump yet.
            const bool allowed = mJumpAllowed;
            // ProcessPressDown would refuse the press without this; the saved value goes back
            // right after it.
            mJumpAllowed = true;
            PressForLesson(RenderWidth(), kJumpHoldSeconds);
            mJumpAllowed = allowed;
            break;
        }
        case kEventLessonSlide:
            mSlideAllowed = true;
            PressForLesson(0.0f, kSlideHoldSeconds);
            break;
        case kEventJumpSwitch:
            if (event->mData != nullptr) {
                mJumpAllowed = *static_cast<const bool*>(event->mData);
            }
            break;
        default:
            break;
    }
}

void TutorialUserAIComp::OnCoursesEnd() {
    // The spawner says so every tick once the end is on screen; the runner acts on the first.
    if (IsHoldScreenPos()) {
        return;
    }
    mJumpAllowed = false;
    mSlideAllowed = false;
    // The camera stops; the runner no longer keeps its place on the screen and runs off it.
    SetHoldScreenPos(true);
}

void TutorialUserAIComp::PressForLesson(float x, float holdSeconds) {
    // A new lesson press restarts the countdown with its own hold time.
    mReleasePending = true;
    mReleaseTimer = holdSeconds;
    Zudad::InputData press;
    press.id = kLessonTouchId;
    press.current = Zudad::Vec2D<int32_t>(static_cast<int32_t>(x), 0);
    press.previous = press.current;
    ProcessPressDown(&press);
}

void TutorialUserAIComp::OnUpdate(float dt) {
    PlayerAIComp::OnUpdate(dt);
    // The release countdown stands still during a pause.
    if (IsPauseUpdate()) {
        return;
    }
    if (mReleasePending) {
        mReleaseTimer -= dt;
        // With 0.016 s ticks, a 0.1 s hold ends on the seventh update, when 0.112 s have passed.
        if (mReleaseTimer < 0.0f) {
            mReleasePending = false;
            Zudad::InputData release;
            release.id = kLessonTouchId;
            ProcessPressHoldEnd(&release);
        }
    }
    if (IsHoldScreenPos()) {
        UpdateRunOff();
    }
}

void TutorialUserAIComp::UpdateRunOff() {
    // With the camera at 1000 and a width of 960, the run finishes once x exceeds 1480, and is
    // posted once.
    if (mFinishPosted || Position().x <= CameraX() + RenderWidth() * 0.5f) {
        return;
    }
    mFinishPosted = true;
    if (PlayerVisualComp* visual = Visual()) {
        visual->SetVisible(false);
    }
    PostToAI(kEventFinished);
}

void TutorialUserAIComp::ReqHurtedEnd() {
    PostToAI(EVENT_AI_RESUME);
    PostToAI(kEventGameOver);
}

} // namespace HalvornGame
