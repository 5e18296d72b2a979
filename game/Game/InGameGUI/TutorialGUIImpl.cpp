/*
 * Runs the tutorial page as a small state machine: a lesson is shown, a timer brings up its touch
 * guide, and the player's touch or a reading time ends it and lets the owner or the run go on.
 * Pausing leads through a count-down back to the owner, and the end of the tutorial plays a chain
 * of panels, a wait, a finish box and a light effect. One timer serves both the lessons and that
 * wait, so starting either use cancels the other. Show animations drive the chains, and a control
 * without one moves on at once. Controls must be bound before the rest is used.
 */
#include "TutorialGUIImpl.h"

#include <cmath>
#include <string>
#include <utility>

#include "ConfigCenter.h"
#include "EntityEvent.h"
#include "NPGUILabel.h"
#include "NPGUIToggle.h"
#include "NPRect.h"
#include "NPSlot.h"
#include "ParticleManager.h"
#include "RunEventPost.h"
#include "RunPageBuilder.h"
#include "TimerManager.h"
#include "TutorialModel.h"
#include "TutorialUIComp.h"

namespace HalvornGame {

namespace {

// Sound cues of the game's audio manager (category 10).
constexpr int32_t kSoundResume = 93;
// Also played when the finish box appears, not just when the page is left.
constexpr int32_t kSoundLeave = 90;
constexpr int32_t kSoundRetry = 24;
// Each number of the count-down stays this long.
constexpr float kCountStepSeconds = 0.5f;

// Accepts null, so a control that the layout lacks is skipped and callers need no check of their
// own.
void Shown(NPGUIControl* control, bool shown) {
    if (control == nullptr) {
        return;
    }
    if (shown) {
        control->Show(false);
    } else {
        control->Hide(false);
    }
}

// A touch guide goes back up and out of sight.
void ReleaseGuide(NPGUIControl* guide) {
    // A guide that is a toggle is released first; otherwise it would still be pushed in when the
    // next lesson shows it.
    if (auto* toggle = NPDynamicCast<NPGUIToggle>(guide)) {
        toggle->SetPushed(false, false);
    }
    Shown(guide, false);
}

} // namespace

NP_IMPLEMENT_RTTI(TutorialGUIImpl, ::TutorialGUIDesign)

TutorialGUIImpl::TutorialGUIImpl() = default;

// The timer holds a slot bound to this object, so it must be unregistered before the page is gone,
// or a late tick would call into freed memory.
TutorialGUIImpl::~TutorialGUIImpl() {
    ClearOwner();
    StopTimer();
    DeleteParticle();
}

// Looks up each control by name once and keeps the pointer; the label casts give null when the
// name is absent or belongs to another type, which later code checks for.
void TutorialGUIImpl::BindControls() {
    mLessonBox = RecChildByName("TutorialPanel");
    for (uint32_t i = 0; i < kLessonPanels; ++i) {
        // Panels are numbered from zero, so lesson 0 uses "pan_Ani0" and lesson 1 uses "pan_Ani1".
        mLessonPanels[i] = RecChildByName("pan_Ani" + std::to_string(i));
    }
    mTitlePanel = RecChildByName("TitlePanel2");
    mTitle = NPDynamicCast<NPGUILabel>(RecChildByName("lab_title"));
    mText = NPDynamicCast<NPGUILabel>(RecChildByName("lab_tutorial"));
    mPauseBox = RecChildByName("PausePanel");
    mMask = RecChildByName("pic_mask");
    mOverPanel = RecChildByName("OverPanel");
    mOverSecond = RecChildByName("pan_Over");
    mFinishBox = RecChildByName("FinishPanel");
    mFinishAnim = RecChildByName("FinishPanel2");
    mFinishTitle = NPDynamicCast<NPGUILabel>(RecChildByName("FinishTitle"));
    mFinishText = NPDynamicCast<NPGUILabel>(RecChildByName("FinishText"));
    mOverLine = NPDynamicCast<NPGUILabel>(RecChildByName("OverLine"));
    mCountDown = NPDynamicCast<NPGUILabel>(RecChildByName("CountDownLab"));
    mArrowL = RecChildByName("pic_ArrowL");
    mArrowR = RecChildByName("pic_ArrowR");
    mSlideGuide = RecChildByName("TG_Slide");
    mJumpGuide = RecChildByName("TG_Jump");
    for (NPGUIControl* control :
         {mLessonBox, mPauseBox, mMask, mOverPanel, mFinishBox, static_cast<NPGUIControl*>(mCountDown),
          mArrowL, mArrowR, mSlideGuide, mJumpGuide}) {
        // The second over panel and the finish animation panel are not in this list: they are
        // hidden just before their own show animations.
        Shown(control, false);
    }
}

// Null when there is no owner or it is of another type, so each caller checks the result before
// using it.
TutorialUIComp* TutorialGUIImpl::Owner() const {
    return dynamic_cast<TutorialUIComp*>(mOwner);
}

// ---- Lessons ----

void TutorialGUIImpl::ShowTutorial(uint32_t id) {
    // An id beyond the panels skips the lesson's set-up, but the box and mask below still appear
    // and the id is still recorded.
    if (id < kLessonPanels) {
        for (uint32_t i = 0; i < kLessonPanels; ++i) {
            Shown(mLessonPanels[i], i == id);
        }
        const TutorialModel* model =
            ConfigCenter::self != nullptr ? ConfigCenter::self->GetTutorialModel() : nullptr;
        if (const TutorialInfo* info = model != nullptr ? model->GetTutorialInfo(id) : nullptr) {
            // The table's action decides what the tip timer will do later: show the jump guide,
            // show the slide guide, or wait for reading.
            mLessonState = static_cast<int32_t>(info->GetAction());
        }
        ShowLessonTexts(id);
        Shown(mArrowL, false);
        Shown(mArrowR, false);
        ReleaseGuide(mSlideGuide);
        ReleaseGuide(mJumpGuide);
        // The guides were put away just above and come back only when this delay ends, so the
        // player sees the lesson before being able to answer it.
        StartTimer(TimerUse::Tip, kTipDelay);
        if (id == kFinalLesson) {
            Shown(mTitlePanel, false);
            // Replaces the table's action: the last lesson asks for no move and ends by a tap or
            // by time.
            mLessonState = LESSON_READING;
        } else {
            Shown(mTitlePanel, true);
        }
    }
    if (mLessonBox != nullptr) {
        // Hidden first so that the show animation starts from an unseen box, even when the
        // previous lesson left it up.
        mLessonBox->Hide(false);
        mLessonBox->SetShowAnimPlay();
    }
    Shown(mMask, true);
    mCurStep = id;
}

void TutorialGUIImpl::ShowLessonTexts(uint32_t id) {
    const TutorialModel* model =
        ConfigCenter::self != nullptr ? ConfigCenter::self->GetTutorialModel() : nullptr;
    const TutorialInfo* info = model != nullptr ? model->GetTutorialInfo(id) : nullptr;
    for (NPGUILabel* label : {mTitle, mText}) {
        if (label == nullptr) {
            continue;
        }
        if (info == nullptr) {
            // With no table entry both labels are emptied, so the words of an earlier lesson don't
            // stay on screen.
            label->SetTextA("");
            continue;
        }
        // The table names texts of the language table, so the lessons follow the language chosen.
        label->SetTextKey(label == mTitle ? info->GetTitleKey() : info->GetTextKey());
        label->Retext();
    }
}

// Runs when the tip timer ends and acts on the lesson's state, not on the timer's id.
void TutorialGUIImpl::OnShowTipButton(unsigned int timerId) {
    (void)timerId;
    switch (mLessonState) {
        case LESSON_JUMP:
            Shown(mArrowR, true);
            Shown(mJumpGuide, true);
            break;
        case LESSON_SLIDE:
            Shown(mArrowL, true);
            Shown(mSlideGuide, true);
            break;
        case LESSON_READING:
            // A reading lesson passes here twice. The first tick starts a second wait and allows
            // taps; if nobody taps, the second tick ends the lesson by itself.
            StartTimer(TimerUse::Tip, kReadingSeconds);
            mLessonState = LESSON_READING_TAP;
            break;
        case LESSON_READING_TAP:
            EndTutorialShow();
            break;
        default:
            break;
    }
}

// Ends a reading lesson from either a tap or the timer. Stopping the timer and leaving the tap
// state keeps the other one from posting a second resume.
void TutorialGUIImpl::EndTutorialShow() {
    StopTimer();
    mLessonState = LESSON_OVER;
    PostToAIManager(EVENT_CATEGORY_RUN_CONTROL, EVENT_RUN_RESUME);
    Shown(mLessonBox, false);
    Shown(mMask, false);
}

void TutorialGUIImpl::HideTutorial() {
    Shown(mLessonBox, false);
}

void TutorialGUIImpl::ShowJumpHint(bool show) {
    // Hiding before showing makes a repeated request start from the hidden state. Only the arrow
    // changes here; the touch guide is left as it is.
    Shown(mArrowR, false);
    Shown(mArrowR, show);
}

void TutorialGUIImpl::ShowSlideHint(bool show) {
    Shown(mArrowL, false);
    Shown(mArrowL, show);
}

// ---- Touches ----

void TutorialGUIImpl::OnEventMouseDown(NPGUIEventArgs& args) {
    // The base class handles the event first, as in the other event handlers of this page.
    TutorialGUIDesign::OnEventMouseDown(args);
    // Sliding is a held touch: the guide answers as soon as it is pressed.
    if (args.sender != nullptr && args.sender == mSlideGuide && mLessonState == LESSON_SLIDE) {
        Shown(mLessonBox, false);
        Shown(mMask, false);
        // The guide has taught its one slide; left up it would keep taking the game's touches.
        mLessonState = LESSON_OVER;
        ReleaseGuide(mSlideGuide);
        if (TutorialUIComp* owner = Owner()) {
            owner->DoSlideAction();
        }
        Shown(mArrowL, false);
    }
}

void TutorialGUIImpl::OnEventMouseClick(NPGUIEventArgs& args) {
    TutorialGUIDesign::OnEventMouseClick(args);
    if (args.sender != nullptr && args.sender == mJumpGuide) {
        if (mLessonState == LESSON_JUMP) {
            // The state changes before the owner is called, so a second click on the guide finds
            // no jump lesson and cannot trigger another jump.
            Shown(mLessonBox, false);
            Shown(mMask, false);
            mLessonState = LESSON_OVER;
            ReleaseGuide(mJumpGuide);
            if (TutorialUIComp* owner = Owner()) {
                owner->DoJumpAction();
            }
            Shown(mArrowR, false);
        }
        // A click on the jump guide stops here in every state, so it never counts as the tap that
        // ends a reading lesson.
        return;
    }
    if (mLessonState == LESSON_READING_TAP) {
        EndTutorialShow();
    }
}

void TutorialGUIImpl::OnEventButtonClick(NPGUIEventArgs& args) {
    TutorialGUIDesign::OnEventButtonClick(args);
    // Buttons are dead while the count-down runs, so resume cannot start it twice and no other
    // choice can cut in before the owner resumes.
    if (args.sender == nullptr || mCountingDown) {
        return;
    }
    const std::string& name = args.sender->GetName();
    TutorialUIComp* owner = Owner();
    if (name == "btn_resume") {
        // The mask stays up through the count-down; EndCountDown takes it away.
        Shown(mPauseBox, false);
        PostToAudioManager(EVENT_CATEGORY_ENTITY, kSoundResume);
        StartCountDown();
    } else if (name == "btn_skip") {
        Shown(mPauseBox, false);
        Shown(mMask, false);
        if (owner != nullptr) {
            owner->SkipTutorial();
        }
        PostToAudioManager(EVENT_CATEGORY_ENTITY, kSoundLeave);
    } else if (name == "btn_TryAgain") {
        Shown(mOverPanel, false);
        Shown(mFinishBox, false);
        Shown(mMask, false);
        mFinishShown = false;
        // Cancels a banner wait that may still be running, which would otherwise open the finish
        // box over the new attempt.
        StopTimer();
        DeleteParticle();
        if (owner != nullptr) {
            owner->RetryTutorial();
        }
        PostToAudioManager(EVENT_CATEGORY_ENTITY, kSoundRetry);
    } else if (name == "btn_Finish") {
        Shown(mOverPanel, false);
        Shown(mMask, false);
        if (owner != nullptr) {
            owner->FinishTutorial();
        }
        PostToAudioManager(EVENT_CATEGORY_ENTITY, kSoundLeave);
    }
}

// ---- Pause and count-down ----

void TutorialGUIImpl::ShowPause() {
    Shown(mPauseBox, true);
    Shown(mMask, true);
}

void TutorialGUIImpl::StartCountDown() {
    // Must be set before the animation is asked for: without one, PlayShowAnim calls EndCountDown
    // at once, and that returns early unless this flag is set.
    mCountingDown = true;
    mCountElapsed = 0.0f;
    if (mCountDown != nullptr) {
        mCountDown->SetTextA(std::to_string(kCountSteps));
        mCountDown->Hide(false);
    }
    PlayShowAnim(mCountDown, &TutorialGUIImpl::EndCountDown);
}

void TutorialGUIImpl::EndCountDown() {
    // Lets one count-down resume the tutorial only once, even if another animation stop arrives
    // for the label.
    if (!mCountingDown) {
        return;
    }
    mCountingDown = false;
    Shown(mCountDown, false);
    Shown(mMask, false);
    if (TutorialUIComp* owner = Owner()) {
        owner->ResumeTutorial();
    }
}

void TutorialGUIImpl::UpdateSelf(float seconds) {
    TutorialGUIDesign::UpdateSelf(seconds);
    if (!mCountingDown || mCountDown == nullptr) {
        return;
    }
    mCountElapsed += seconds;
    // Each full step takes one off the start number: at 1.2 seconds, 1.2 / 0.5 is 2.4, the floor
    // is 2, and the label shows kCountSteps minus 2.
    const int32_t left = kCountSteps - static_cast<int32_t>(std::floor(mCountElapsed / kCountStepSeconds));
    // Held at 1 because the label's animation, not this clock, ends the count-down; a longer
    // animation must not show zero or less.
    mCountDown->SetTextA(std::to_string(left > 1 ? left : 1));
}

// ---- Finished ----

void TutorialGUIImpl::ShowTutorialFinished(bool reachedEnd) {
    // A tip timer still pending from the last lesson would otherwise bring a guide up over the
    // result.
    StopTimer();
    // By key, so that the words follow the player's language.
    const char* title = reachedEnd ? "Tutorial_Finished_Title" : "Tutorial_Fell_Title";
    const char* text = reachedEnd ? "Tutorial_Finished_Text" : "Tutorial_Fell_Text";
    for (auto [label, key] :
         {std::pair{mFinishTitle, title}, std::pair{mOverLine, title}, std::pair{mFinishText, text}}) {
        if (label != nullptr) {
            label->SetTextKey(key);
            label->Retext();
        }
    }
    mLessonState = LESSON_OVER;
    Shown(mLessonBox, false);
    Shown(mPauseBox, false);
    Shown(mArrowL, false);
    Shown(mArrowR, false);
    ReleaseGuide(mSlideGuide);
    ReleaseGuide(mJumpGuide);
    Shown(mFinishBox, false);
    Shown(mOverSecond, false);
    if (mOverPanel != nullptr) {
        // Starts a chain: over panel, then its second panel, then the banner wait, then the finish
        // box. Each link begins when the one before has been shown.
        mOverPanel->Hide(false);
    }
    Shown(mMask, true);
    PlayShowAnim(mOverPanel, &TutorialGUIImpl::OnOverShown);
}

void TutorialGUIImpl::OnOverShown() {
    PlayShowAnim(mOverSecond, &TutorialGUIImpl::OnOverSecondShown);
}

void TutorialGUIImpl::OnOverSecondShown() {
    StartTimer(TimerUse::Banner, kBannerSeconds);
}

void TutorialGUIImpl::ShowFinishBox() {
    Shown(mOverPanel, false);
    Shown(mFinishBox, true);
    mFinishShown = true;
    PostToAudioManager(EVENT_CATEGORY_ENTITY, kSoundLeave);
    if (mFinishAnim != nullptr) {
        // The box itself is already visible; its inner panel is hidden so that its own animation
        // can bring it in.
        mFinishAnim->Hide(false);
    }
    PlayShowAnim(mFinishAnim, &TutorialGUIImpl::OnFinishAnimShown);
}

void TutorialGUIImpl::OnFinishAnimShown() {
    // Removes an earlier effect first, since the single pointer can follow only one.
    DeleteParticle();
    if (ParticleManager::self == nullptr) {
        return;
    }
    const NPGUIControl* anchor = mFinishAnim != nullptr ? mFinishAnim : mFinishBox;
    Zudad::Vec2D<float> at(0.0f, 0.0f);
    if (anchor != nullptr) {
        const NPRect rect = anchor->GetRenderRealRTAbs();
        // The effect sits at the middle of the panel's rectangle: edges at 100 and 300 give 200.
        // With neither panel present it stays at 0, 0.
        at = Zudad::Vec2D<float>(0.5f * static_cast<float>(rect.left + rect.right),
                                 0.5f * static_cast<float>(rect.top + rect.bottom));
    }
    mParticle =
        ParticleManager::self->CreateParticleCase(PARTICLE_EFFECT_LIGHTSHINE, at, PARTICLE_LAYER_DISPLAY);
}

void TutorialGUIImpl::DeleteParticle() {
    // The member is cleared before any check, so an early return leaves no stale pointer behind.
    // The copy is only compared until a match proves it is still active.
    ParticleCase* particle = mParticle;
    mParticle = nullptr;
    if (particle == nullptr || ParticleManager::self == nullptr) {
        return;
    }
    // Only a case the manager still plays: its pools may have been cleared since.
    for (ParticleCase* active : ParticleManager::self->GetActiveCases(PARTICLE_LAYER_DISPLAY)) {
        if (active == particle && particle->mInstance != nullptr) {
            particle->mInstance->Finish(true);
            return;
        }
    }
}

// ---- Animations and the timer ----

void TutorialGUIImpl::PlayShowAnim(NPGUIControl* control, void (TutorialGUIImpl::*then)()) {
    if (control != nullptr && control->GetAnimData(NPGUIControl::kShowAnim).HasKeys()) {
        control->SetShowAnimPlay();
        return;
    }
    Shown(control, true);
    (this->*then)();
}

void TutorialGUIImpl::OnEventAnimStop(NPGUIEventArgs& args) {
    TutorialGUIDesign::OnEventAnimStop(args);
    const auto& anim = static_cast<const NPGUIAnimationEventArgs&>(args);
    // Only the end of a show animation moves a chain on; the end of a hide must not, or putting a
    // panel away would trigger its next step.
    if (args.sender == nullptr || anim.anim != nullptr || anim.eventType != NPGUIEventType::Show) {
        return;
    }
    if (args.sender == mCountDown) {
        EndCountDown();
    } else if (args.sender == mOverPanel) {
        OnOverShown();
    } else if (args.sender == mOverSecond) {
        OnOverSecondShown();
    } else if (args.sender == mFinishAnim) {
        OnFinishAnimShown();
    }
}

void TutorialGUIImpl::StartTimer(TimerUse use, float seconds) {
    // Keeps at most one timer registered, whichever use asks for it.
    StopTimer();
    if (TimerManager::self == nullptr) {
        return;
    }
    mTimerUse = use;
    // The slot is made only once the manager is known to exist, since release() gives up its
    // ownership here and nothing in this method would delete it.
    mTimerId = TimerManager::self->RegisterTimer(NPMakeSlot(this, &TutorialGUIImpl::OnTimer).release(),
                                                 seconds, false);
}

void TutorialGUIImpl::StopTimer() {
    if (mTimerId != 0 && TimerManager::self != nullptr) {
        TimerManager::self->UnRegisterTimer(mTimerId);
    }
    // Zero means no timer, so calling this again does nothing.
    mTimerId = 0;
    mTimerUse = TimerUse::None;
}

void TutorialGUIImpl::OnTimer(unsigned int timerId) {
    // Ignores a tick from a timer that has since been stopped or replaced.
    if (timerId != mTimerId) {
        return;
    }
    const TimerUse use = mTimerUse;
    // Cleared before the step runs, because a reading lesson starts its next timer inside it;
    // clearing afterwards would lose the new timer's id.
    mTimerId = 0;
    mTimerUse = TimerUse::None;
    if (use == TimerUse::Tip) {
        OnShowTipButton(timerId);
    } else if (use == TimerUse::Banner) {
        ShowFinishBox();
    }
}

} // namespace HalvornGame

NPGUIWindow* TutorialGUIDesign::CreateInstance() {
    return HalvornGame::BuildRunPage<HalvornGame::TutorialGUIImpl>(kLayoutFile);
}

NPGUIWindow* TutorialGUIDesign::Create() {
    // Returns a bare page without going through the layout builder that CreateInstance uses.
    return new HalvornGame::TutorialGUIImpl();
}
