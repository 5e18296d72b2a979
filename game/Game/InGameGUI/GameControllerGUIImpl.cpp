/*
 * Runs the pause page: a click on resume swaps the box for a count-down label, and the stop of
 * that label's show animation lets the run go on through the owner component. While it counts,
 * UpdateSelf only changes the digit shown; the animation, not the timer, decides the end. The
 * mCountingDown flag ties these steps together: it blocks clicks and a second start, and it must
 * be set for EndCountDown to act.
 */
#include "GameControllerGUIImpl.h"

#include <cmath>
#include <string>

#include "EntityEvent.h"
#include "GameConfig.h"
#include "GameControllerGUIComp.h"
#include "NPGUIActorKeyCtrlBase.h"
#include "NPGUILabel.h"
#include "RunEventPost.h"
#include "RunPageBuilder.h"

namespace HalvornGame {

namespace {

constexpr int32_t kPauseCountSound = 93;

// Without a game configuration the run does not count as a guest run, so retry and quit stay
// enabled.
bool PauseInGuestRun() {
    return GameConfig::self != nullptr && GameConfig::self->GetGameVersion() == GameVersionGuest;
}

} // namespace

NP_IMPLEMENT_RTTI(GameControllerGUIImpl, ::GameControllerGUIDesign)

GameControllerGUIImpl::~GameControllerGUIImpl() {
    ClearOwner();
}

void GameControllerGUIImpl::BindControls() {
    mCountDown = NPDynamicCast<NPGUILabel>(RecChildByName("CountDownLab"));
    mSettingPlane = RecChildByName("SettingPlane");
    mResume = RecChildByName("ResumeBtn");
    mRetry = RecChildByName("RetryBtn");
    mQuit = RecChildByName("QuitBtn");
    mRetryCaption = RecChildByName("lab_Picture2");
    mQuitCaption = RecChildByName("lab_Picture3");
    SetVisibleNow(mCountDown, false);
}

GameControllerGUIComp* GameControllerGUIImpl::Owner() const {
    // Null when there is no owner or it is of another type, so callers test the result.
    return dynamic_cast<GameControllerGUIComp*>(mOwner);
}

void GameControllerGUIImpl::OnShow(NPGUIEventArgs& args) {
    GameControllerGUIDesign::OnShow(args);
    // Set both ways: the page stays from pause to pause, and the version is read at each.
    const bool leaveable = !PauseInGuestRun();
    for (NPGUIControl* control : {mQuit, mQuitCaption, mRetry, mRetryCaption}) {
        if (control != nullptr) {
            control->SetEnable(leaveable);
        }
    }
    // A flag left over from an earlier pause would make ReqResume and the click handler ignore
    // everything.
    mCountingDown = false;
    SetVisibleNow(mSettingPlane, true);
    SetVisibleNow(mCountDown, false);
}

void GameControllerGUIImpl::ReqResume() {
    if (mCountingDown) {
        return;
    }
    SetVisibleDirectly(true);
    SetVisibleNow(mSettingPlane, false);
    PostToAudioManager(EVENT_CATEGORY_ENTITY, kPauseCountSound);
    const bool animated = mCountDown != nullptr && mCountDown->GetAnimData(NPGUIControl::kShowAnim).HasKeys();
    if (!animated) {
        // Nothing would ever end the count-down: the run goes on at once.
        mCountingDown = true;
        // The flag is set first because EndCountDown returns at once without it.
        EndCountDown();
        return;
    }
    mCountingDown = true;
    mCountElapsed = 0.0f;
    const NPGUIActorKeyData& anim = mCountDown->GetAnimData(NPGUIControl::kShowAnim);
    // The last key's frame number times the length of a frame in milliseconds, turned into
    // seconds, gives the length of the whole count.
    mCountSeconds = static_cast<float>(anim.mFrames.back()) * NPGUIActorKeyCtrlBase::kFrameMs / 1000.0f;
    mCountDown->SetTextA(std::to_string(kCountSteps));
    mCountDown->Hide(false);
    mCountDown->SetShowAnimPlay();
}

void GameControllerGUIImpl::UpdateSelf(float seconds) {
    GameControllerGUIDesign::UpdateSelf(seconds);
    // A length of 0, from an animation whose last key is at frame 0, would make the step a zero
    // divisor; the label then keeps its first digit.
    if (!mCountingDown || mCountDown == nullptr || mCountSeconds <= 0.0f) {
        return;
    }
    mCountElapsed += seconds;
    const float step = mCountSeconds / static_cast<float>(kCountSteps);
    // With a length of 3 seconds the step is 1: at 1.2 seconds floor gives 1 and the label shows
    // 2. At 3 seconds the result is 0, which the next line holds at 1 until the animation stops.
    const int32_t left = kCountSteps - static_cast<int32_t>(std::floor(mCountElapsed / step));
    mCountDown->SetTextA(std::to_string(left > 1 ? left : 1));
}

void GameControllerGUIImpl::EndCountDown() {
    // The label's animation can also stop when no count-down runs, and that must not resume the
    // game.
    if (!mCountingDown) {
        return;
    }
    mCountingDown = false;
    SetVisibleNow(mCountDown, false);
    if (GameControllerGUIComp* owner = Owner()) {
        owner->ResumeGame();
    }
    Hide(false);
}

void GameControllerGUIImpl::OnEventAnimStop(NPGUIEventArgs& args) {
    GameControllerGUIDesign::OnEventAnimStop(args);
    if (args.sender != nullptr && args.sender == mCountDown) {
        EndCountDown();
    }
}

void GameControllerGUIImpl::OnEventMouseClick(NPGUIEventArgs& args) {
    GameControllerGUIDesign::OnEventMouseClick(args);
    NPGUIControl* sender = args.sender;
    // A disabled button takes no touch; checked again so that no other path can leave a guest run.
    if (sender == nullptr || !sender->GetEnable() || mCountingDown) {
        return;
    }
    GameControllerGUIComp* owner = Owner();
    if (sender == mResume) {
        ReqResume();
    } else if (sender == mRetry) {
        Hide(false);
        if (owner != nullptr) {
            owner->RetryGame();
        }
    } else if (sender == mQuit) {
        Hide(false);
        if (owner != nullptr) {
            owner->QuitGame();
        }
    }
}

} // namespace HalvornGame

NPGUIWindow* GameControllerGUIDesign::CreateInstance() {
    return HalvornGame::BuildRunPage<HalvornGame::GameControllerGUIImpl>(kLayoutFile);
}

NPGUIWindow* GameControllerGUIDesign::Create() {
    return new HalvornGame::GameControllerGUIImpl();
}
