#pragma once

#include <cstdint>

#include "GameGUIComponent.h"

namespace HalvornGame {

class TutorialGUIImpl;

// Owner of the tutorial page (page type 32) in the tutorial run: it stops the run for a lesson,
// teaches the jump and the slide through the page's guides, shows the hints while the runner
// passes a hint marker, the pause box and the finished box, and leads out of the tutorial.
class TutorialUIComp : public GameGUIComponent {
public:
    static const Zudad::RTTI TYPE;
    static constexpr PanelType kPanelType = 32;

    // Entity events (category 10) it handles.
    static constexpr int32_t kEventReset = 91;
    static constexpr int32_t kEventPaused = 102;
    static constexpr int32_t kEventRunnerDied = 103;
    static constexpr int32_t kEventCompleted = 104;
    static constexpr int32_t kEventJumpHint = 105;  // pointer to bool
    static constexpr int32_t kEventSlideHint = 106; // pointer to bool
    static constexpr int32_t kEventLesson = 347;    // pointer to the u32 lesson id
    // Run control (category 5) it posts.
    static constexpr int32_t kEventPause = 84;
    static constexpr int32_t kEventResume = 86;
    static constexpr int32_t kEventQuit = 87;
    static constexpr int32_t kEventRetry = 95;
    static constexpr int32_t kEventLessonJump = 99;
    static constexpr int32_t kEventLessonSlide = 100;
    // Display requests (category 9): pointer to bool, the running display's hint shown or hidden.
    static constexpr int32_t kMenuJumpHint = 78;
    static constexpr int32_t kMenuSlideHint = 79;

    TutorialUIComp();
    ~TutorialUIComp() override;

    void OnEvent(Zudad::Event* event) override;
    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    using GameGUIComponent::OnCreate;
    // "TotalJumpTick", "TotalSlideTick" (seconds), "MaxJumpCount", "MaxSlideCount".
    void OnCreate(Json::Value* description) override;
    void OnFinalize() override;
    // The page opens empty.
    void OnReqShow(Zudad::Event* event) override;

    // The running display's hints go.
    void Reset();
    // Pauses the run and shows the lesson.
    void ShowTutorial(uint32_t id);

    // Called by the page.
    void DoJumpAction();
    void DoSlideAction();
    void ResumeTutorial();
    void RetryTutorial();
    void FinishTutorial();
    void SkipTutorial();
    // Leaves the tutorial for good: the saved done flag is set (and saved, once) and the run
    // controller quits the run.
    void QuitTutorial();

    TutorialGUIImpl* GetTutorialPage() const;
    int32_t GetShownLesson() const { return mTutorialID; }
    float GetTotalJumpTick() const { return mTotalJumpTick; }
    float GetTotalSlideTick() const { return mTotalSlideTick; }
    int32_t GetMaxJumpCount() const { return mMaxJumpCount; }
    int32_t GetMaxSlideCount() const { return mMaxSlideCount; }

private:
    int32_t mTutorialID = -1;
    float mTotalJumpTick = 2.0f;
    float mTotalSlideTick = 2.0f;
    int32_t mMaxJumpCount = 3;
    int32_t mMaxSlideCount = 3;
};

} // namespace HalvornGame
