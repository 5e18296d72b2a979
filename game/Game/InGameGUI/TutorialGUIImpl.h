#pragma once

#include <array>
#include <cstdint>

#include "GameGUIWinInterface.h"
#include "TutorialGUIDesign.h"

class NPGUIControl;
class NPGUILabel;

namespace HalvornGame {

class TutorialUIComp;
struct ParticleCase;

// The tutorial page, laid over the tutorial run: the lesson box (one picture panel per lesson,
// with the lesson's title and text from the tutorial table), the jump and slide guides with
// their arrows, the hints, the pause box with its count-down, and the finished banner and box.
// Its lesson state runs from 0 (waiting for the jump guide), 1 (the slide guide) or 2 (reading)
// through 3 (reading, a tap ends it) to 4 (over). Every state is kept here as well as drawn, so
// the page works when its layout lacks a control.
class TutorialGUIImpl : public ::TutorialGUIDesign {
public:
    NP_DECLARE_RTTI

    static constexpr uint32_t kLessonPanels = 6;
    // The last lesson is always read, whatever the table says.
    static constexpr uint32_t kFinalLesson = 5;
    // Seconds before a lesson's guide shows, and how long a reading lesson then stays.
    static constexpr float kTipDelay = 1.5f;
    static constexpr float kReadingSeconds = 6.5f;
    // Seconds the finished banner stays before the finish box.
    static constexpr float kBannerSeconds = 3.0f;
    // The count-down after resume shows 3, 2, 1 over its animation.
    static constexpr int32_t kCountSteps = 3;

    enum LessonState : int32_t {
        LESSON_JUMP = 0,
        LESSON_SLIDE = 1,
        LESSON_READING = 2,
        LESSON_READING_TAP = 3,
        LESSON_OVER = 4,
    };

    TutorialGUIImpl();
    ~TutorialGUIImpl() override;

    // Finds the controls by name after the layout has been read.
    void BindControls();

    // Owner operations.
    void ShowTutorial(uint32_t id);
    void ShowPause();
    // The end of the tutorial run; reachedEnd is false when the runner fell in or died on the way,
    // and the closing words then say so instead of praising.
    void ShowTutorialFinished(bool reachedEnd = true);
    void ShowJumpHint(bool show);
    void ShowSlideHint(bool show);
    void HideTutorial();
    // Ends the lesson shown: the run resumes.
    void EndTutorialShow();

    // The lesson timer's end: the guide shows, a reading lesson waits, or the lesson ends.
    void OnShowTipButton(unsigned int timerId);

    int32_t GetLessonState() const { return mLessonState; }
    uint32_t GetCurrentStep() const { return mCurStep; }
    unsigned int GetTimerId() const { return mTimerId; }
    bool IsCountingDown() const { return mCountingDown; }
    bool IsFinishShown() const { return mFinishShown; }

    void UpdateSelf(float seconds) override;
    void OnEventMouseDown(NPGUIEventArgs& args) override;
    void OnEventMouseClick(NPGUIEventArgs& args) override;
    void OnEventAnimStop(NPGUIEventArgs& args) override;
    void OnEventButtonClick(NPGUIEventArgs& args) override;

private:
    enum class TimerUse { None, Tip, Banner };

    TutorialUIComp* Owner() const;
    void StartTimer(TimerUse use, float seconds);
    void StopTimer();
    void OnTimer(unsigned int timerId);
    void ShowFinishBox();
    void StartCountDown();
    void EndCountDown();
    void ShowLessonTexts(uint32_t id);
    void DeleteParticle();
    // Plays a control's show animation; without one the control just shows and then() runs at
    // once, so a plain layout never leaves the page waiting for an animation's end.
    void PlayShowAnim(NPGUIControl* control, void (TutorialGUIImpl::*then)());
    void OnOverShown();
    void OnOverSecondShown();
    void OnFinishAnimShown();

    // A new page stands at the jump lesson with nothing shown: its guide is out of sight, so nothing
    // answers before the first lesson.
    int32_t mLessonState = LESSON_JUMP;
    uint32_t mCurStep = 0;
    unsigned int mTimerId = 0;
    TimerUse mTimerUse = TimerUse::None;
    bool mCountingDown = false;
    float mCountElapsed = 0.0f;
    bool mFinishShown = false;
    ParticleCase* mParticle = nullptr; // a case of the particle manager's pool, not owned

    NPGUIControl* mLessonBox = nullptr;
    std::array<NPGUIControl*, kLessonPanels> mLessonPanels{};
    NPGUIControl* mTitlePanel = nullptr;
    NPGUILabel* mTitle = nullptr;
    NPGUILabel* mText = nullptr;
    NPGUIControl* mPauseBox = nullptr;
    NPGUIControl* mMask = nullptr;
    NPGUIControl* mOverPanel = nullptr;
    NPGUIControl* mOverSecond = nullptr;
    NPGUIControl* mFinishBox = nullptr;
    NPGUILabel* mFinishTitle = nullptr;
    NPGUILabel* mFinishText = nullptr;
    NPGUILabel* mOverLine = nullptr;
    NPGUIControl* mFinishAnim = nullptr;
    NPGUILabel* mCountDown = nullptr;
    NPGUIControl* mArrowL = nullptr;
    NPGUIControl* mArrowR = nullptr;
    NPGUIControl* mSlideGuide = nullptr;
    NPGUIControl* mJumpGuide = nullptr;
};

} // namespace HalvornGame
