/*
 * Leads the player through the lessons of the tutorial run. Entity events arrive in OnEvent and
 * become calls on the page, while the page calls back into the action, resume, retry and quit
 * methods. Those answer by posting run control events to the AI manager and hint requests to the
 * GUI manager. The run's own state lives in the profile's GameData: showing a lesson sets its
 * pause flag and a mark for the lesson, and QuitTutorial clears both.
 */
#include "TutorialUIComp.h"

#include "ComponentSettings.h"
#include "EntityEvent.h"
#include "Event.h"
#include "LocalSaveHelper.h"
#include "NPGUIDesktop.h"
#include "ProfileManager.h"
#include "RunEventPost.h"
#include "TutorialGUIImpl.h"

namespace HalvornGame {

namespace {

// Null without a profile manager; callers then leave the run's flags alone but still post their
// events.
GameData* TutorialRunData() {
    return ProfileManager::self != nullptr ? &ProfileManager::self->GetGameData() : nullptr;
}

void SetTutorialPause() {
    if (GameData* data = TutorialRunData()) {
        data->tutorialPause = true;
    }
}

void ReadFloat(const Json::Value* description, const char* key, float& out) {
    Zudad::ComponentSettings::ParseFloats(Zudad::ComponentSettings::JsonText(description, key), &out, 1);
}

void ReadInt(const Json::Value* description, const char* key, int32_t& out) {
    Zudad::ComponentSettings::ParseInts(Zudad::ComponentSettings::JsonText(description, key), &out, 1);
}

// The payload is the address of this function's own parameter, so it is good only until the call
// returns.
void PostMenuHint(int32_t id, bool shown) {
    PostToGUIManager(EVENT_CATEGORY_MENU, id, &shown);
}

} // namespace

const Zudad::RTTI TutorialUIComp::TYPE("TutorialUIComp", &GameGUIComponent::TYPE);

TutorialUIComp::TutorialUIComp() : GameGUIComponent(kPanelType) {}

TutorialUIComp::~TutorialUIComp() = default;

const Zudad::RTTI* TutorialUIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* TutorialUIComp::Clone() const {
    return new TutorialUIComp();
}

void TutorialUIComp::OnCreate(Json::Value* description) {
    GameGUIComponent::OnCreate(description);
    ReadFloat(description, "TotalJumpTick", mTotalJumpTick);
    ReadFloat(description, "TotalSlideTick", mTotalSlideTick);
    ReadInt(description, "MaxJumpCount", mMaxJumpCount);
    ReadInt(description, "MaxSlideCount", mMaxSlideCount);
}

void TutorialUIComp::OnFinalize() {
    // The base finalizes first; Reset touches neither the page nor the run data and only posts two
    // hint requests, so it can follow.
    GameGUIComponent::OnFinalize();
    Reset();
}

TutorialGUIImpl* TutorialUIComp::GetTutorialPage() const {
    return NPDynamicCast<TutorialGUIImpl>(mPage);
}

void TutorialUIComp::OnReqShow(Zudad::Event* event) {
    // The base show has to come first, because the page is looked up only afterwards and is then
    // emptied of any lesson.
    GameGUIComponent::OnReqShow(event);
    if (TutorialGUIImpl* page = GetTutorialPage()) {
        page->HideTutorial();
    }
}

void TutorialUIComp::OnEvent(Zudad::Event* event) {
    GameGUIComponent::OnEvent(event);
    // The ids in the switch belong to the entity category; the same number in another category
    // means another event and must not get through.
    if (event == nullptr || event->mCategory != EVENT_CATEGORY_ENTITY) {
        return;
    }
    TutorialGUIImpl* page = GetTutorialPage();
    switch (event->mId) {
        case kEventReset:
            Reset();
            break;
        case kEventPaused:
            if (page != nullptr) {
                page->ShowPause();
            }
            break;
        case kEventRunnerDied:
        case kEventCompleted:
            if (page != nullptr) {
                // Both endings share one box: 104 passes true for a completed run, 103 passes
                // false for a runner who died.
                page->ShowTutorialFinished(event->mId == kEventCompleted);
            }
            break;
        case kEventJumpHint:
        case kEventSlideHint:
            // The payload is read as a bool through an untyped pointer, so the sender must post
            // exactly that type; an event without one is ignored.
            if (page != nullptr && event->mData != nullptr) {
                const bool shown = *static_cast<const bool*>(event->mData);
                if (event->mId == kEventJumpHint) {
                    page->ShowJumpHint(shown);
                } else {
                    page->ShowSlideHint(shown);
                }
            }
            break;
        case kEventLesson:
            if (event->mData != nullptr) {
                ShowTutorial(*static_cast<const uint32_t*>(event->mData));
            }
            break;
        default:
            break;
    }
}

void TutorialUIComp::Reset() {
    PostMenuHint(kMenuSlideHint, false);
    PostMenuHint(kMenuJumpHint, false);
}

// Records the lesson, pauses the run and only then puts the lesson on the page. For id 2,
// mTutorialID becomes 2 and tutorialMarks[2] becomes true. The mark and the pause happen even when
// there is no page to show the lesson on.
void TutorialUIComp::ShowTutorial(uint32_t id) {
    mTutorialID = static_cast<int32_t>(id);
    SetTutorialPause();
    if (GameData* data = TutorialRunData()) {
        data->tutorialMarks[id] = true;
    }
    PostToAIManager(EVENT_CATEGORY_RUN_CONTROL, kEventPause);
    if (TutorialGUIImpl* page = GetTutorialPage()) {
        page->ShowTutorial(id);
    }
    // A finger held on the game when the lesson comes must not drag the lesson's controls.
    if (NPGUIDesktop::sInstance != nullptr) {
        NPGUIDesktop::sInstance->SetCatchCtrl(nullptr);
    }
}

// Called when the player has made the lesson's jump. The resume is posted ahead of the jump so
// that the run is told to go on before it is told to act, and the running display's jump hint
// comes last.
void TutorialUIComp::DoJumpAction() {
    SetTutorialPause();
    PostToAIManager(EVENT_CATEGORY_RUN_CONTROL, kEventResume);
    PostToAIManager(EVENT_CATEGORY_RUN_CONTROL, kEventLessonJump);
    PostMenuHint(kMenuJumpHint, true);
}

// The same sequence as DoJumpAction with the slide's event and hint; keep the two in step.
void TutorialUIComp::DoSlideAction() {
    SetTutorialPause();
    PostToAIManager(EVENT_CATEGORY_RUN_CONTROL, kEventResume);
    PostToAIManager(EVENT_CATEGORY_RUN_CONTROL, kEventLessonSlide);
    PostMenuHint(kMenuSlideHint, true);
}

void TutorialUIComp::ResumeTutorial() {
    PostToAIManager(EVENT_CATEGORY_RUN_CONTROL, kEventResume);
}

void TutorialUIComp::RetryTutorial() {
    PostToAIManager(EVENT_CATEGORY_RUN_CONTROL, kEventRetry);
}

void TutorialUIComp::FinishTutorial() {
    QuitTutorial();
}

void TutorialUIComp::SkipTutorial() {
    QuitTutorial();
}

// Finishing and skipping both end here. The run's tutorial state is cleared before the quit is
// posted, so whatever handles the quit no longer finds a tutorial run in the profile.
void TutorialUIComp::QuitTutorial() {
    if (GameData* data = TutorialRunData()) {
        data->tutorialRun = false;
        data->tutorialPause = false;
        data->tutorialMarks.clear();
    }
    // The options are written only while the done flag is still unset, so replaying the tutorial
    // costs no further save.
    if (LocalSaveHelper* options = LocalSaveHelper::self; options != nullptr && !options->GetTutorialDone()) {
        options->SetTutorialDone(true);
        options->SaveLocalInfo();
    }
    PostToAIManager(EVENT_CATEGORY_RUN_CONTROL, kEventQuit);
}

} // namespace HalvornGame
