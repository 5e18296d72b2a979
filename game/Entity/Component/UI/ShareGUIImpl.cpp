/*
 * Runs one share from request to end. StartShare stores the request and starts the flash, whose
 * animation event opens the targets in ShowSharePanel; a tapped target captures the screen, Update
 * waits for the encoder, and HandOff passes the picture to ShareUtils. OnShareSuccess and Dismiss
 * both finish through OnShareDone. mPending marks a capture still being encoded and holds back
 * further taps, mCaptureTicket tells this panel's picture from another, and mShareOpen keeps the
 * requester from being told twice.
 */
#include "ShareGUIImpl.h"

#include "ActorAssistant.h"
#include "EntityEvent.h"
#include "GUIUtils.h"
#include "GameStrDef.h"
#include "NPGUIButton.h"
#include "NPGUIDesktop.h"
#include "NPGUIEvent.h"
#include "NPGUILabel.h"
#include "NPGUIPanel.h"
#include "NPGUIPicture.h"
#include "NPGUIPictureCondition.h"
#include "NPRender.h"
#include "PhotoCreator.h"
#include "RunEventPost.h"
#include "TPlatformUtil.h"
#include "r3aLog.h"

NPGUIWindow* ShareGUIDesign::Create() {
    return new HalvornGame::ShareGUIImpl();
}

namespace HalvornGame {

NP_IMPLEMENT_RTTI(ShareGUIImpl, ::ShareGUIDesign)

ShareGUIImpl::ShareGUIImpl() {
    mRequest.shareKind = 1;
}

ShareGUIImpl::~ShareGUIImpl() {
    // A capture still encoding belongs to nobody once the panel is gone.
    if (mPending != PendingShare::None && PhotoCreator::self != nullptr) {
        PhotoCreator::self->DropEncoding();
        PhotoCreator::self->GetPhoto().FreeAll();
    }
    ClearOwner();
}

// The handle leads to a pointer, not to the requester itself, so both levels are tested. The lock
// ends on return, so the raw pointer is for immediate use; fetch it again instead of keeping it.
ShareCallBack* ShareGUIImpl::Caller() const {
    const auto alive = mCaller.lock();
    return alive != nullptr ? *alive : nullptr;
}

void ShareGUIImpl::OnLoadChildren(NPGUIEventArgs& args) {
    ::ShareGUIDesign::OnLoadChildren(args);
    // The flash is the camera's own animation when the layout gives it none.
    ActorAssistant::GiveOneShotShowAnim(mTargets.cameraTake, GameStrDef::LEVEL_ACTOR_FILEPATH,
                                        ActorAssistant::kCameraFlashFile, ActorAssistant::kCameraFlashActor);
}

// An empty handle also counts as expired, so mHadCaller is needed to tell a requester that went
// away from a request that never named one.
bool ShareGUIImpl::CallerGone() const {
    return mHadCaller && mCaller.expired();
}

void ShareGUIImpl::StartShare(const StartShareData& data) {
    // A request over an open share ends that one first: its requester hears of it once.
    if (mShareOpen) {
        OnShareDone();
    }
    Show(true);
    BringToFront();
    if (mTargets.panShareto != nullptr) {
        // Strip and logo stay out of sight during the flash; ShowSharePanel brings them back.
        mTargets.panShareto->Hide(true);
    }
    if (mTargets.panLogo != nullptr) {
        mTargets.panLogo->Hide(true);
    }
    mZoneShare = false;
    mRequest = data;
    // The handle has to be taken from the incoming data, because the copied request loses its
    // caller pointer just below.
    mCaller = data.caller != nullptr ? data.caller->GetShareHandle() : ShareCallBack::Handle();
    mHadCaller = data.caller != nullptr;
    mRequest.caller = nullptr; // only the handle is kept
    mShareOpen = true;
    // The targets open from OnEventAnimFire, so a picture without an animation to fire would leave
    // the panel empty; that case takes the direct branch. Hiding before showing makes the picture
    // appear anew even if it was left visible by the last request.
    if (mTargets.cameraTake != nullptr && !mTargets.cameraTake->GetFireAnimList().empty()) {
        mTargets.cameraTake->Hide(true);
        mTargets.cameraTake->Show(true);
    } else {
        // No flash to wait for: the content opens at once.
        ShowSharePanel();
    }
    PostToAudioManager(EVENT_CATEGORY_ENTITY, EVENT_SOUND_CAMERA_FLASH);
}

void ShareGUIImpl::OnEventAnimFire(NPGUIEventArgs& args) {
    ::ShareGUIDesign::OnEventAnimFire(args);
    // Other controls can raise this event too. The null test matters because cameraTake may be
    // null itself and would then equal a missing sender.
    if (args.sender != nullptr && args.sender == mTargets.cameraTake) {
        ShowSharePanel();
    }
}

void ShareGUIImpl::ShowSharePanel() {
    if (ShareCallBack* caller = Caller()) {
        caller->OnShowSharePanel();
    }
    // Exactly one of the two pictures is wanted: kind 8 shows mJifen, any other kind shows
    // mModePicture.
    const bool points = mRequest.shareKind == kKindPoints;
    ShareTargetControls::SetShown(mModePicture, !points);
    ShareTargetControls::SetShown(mJifen, points);
    // A negative rank type leaves the picture index as it is; cast to unsigned, -1 would become
    // 4294967295.
    if (!points && mModePicture != nullptr && mRequest.rankType >= 0) {
        GUIUtils::SetPictureIndex(mModePicture, static_cast<uint32_t>(mRequest.rankType));
    }
    // The count outlives a single request, so after one successful social-space share the used
    // look returns with each new request until ResetZoneShare.
    mTargets.ShowZoneTargets(mZoneShareCount > 0);
    if (mTargets.panShareto != nullptr) {
        mTargets.panShareto->Show(true);
    }
    mTargets.ShowAppTargets(ShareTargetControls::LoginPlatform());
    if (mTargets.panLogo != nullptr) {
        mTargets.panLogo->Show(true);
    }
    mTargets.WriteUserName();
    PlaceLogoInClip();
}

// Aligns the logo with the clip's left edge and lower border. With the clip at y 100 and 400 high
// and a logo 60 high, the logo goes to y 440, and both end at 500. TakeScreenShot calls this again
// to undo its own move of the logo.
void ShareGUIImpl::PlaceLogoInClip() {
    if (mTargets.panLogo == nullptr || mTargets.picClip == nullptr) {
        return;
    }
    const NPVector2 clip = mTargets.picClip->GetRenderRealPT();
    const NPVector2 clipSize = mTargets.picClip->GetRenderRealSZ();
    const NPVector2 logoSize = mTargets.panLogo->GetRenderRealSZ();
    mTargets.panLogo->SetRenderRealX(clip.x);
    mTargets.panLogo->SetRenderRealY(clip.y + clipSize.y - logoSize.y);
}

void ShareGUIImpl::TakeScreenShot() {
    // Cleared first, so that without a photo creator it stays 0, which CaptureThenShare reads as
    // no capture under way.
    mCaptureTicket = 0;
    if (ShareCallBack* caller = Caller()) {
        caller->OnBeforeScreenShot();
    }
    const float width =
        NPRender::sInstance != nullptr ? static_cast<float>(NPRender::sInstance->GetResolutionW()) : 0.0f;
    const float height =
        NPRender::sInstance != nullptr ? static_cast<float>(NPRender::sInstance->GetResolutionH()) : 0.0f;
    // For a height of 720 and a logo 60 high the desktop position is y 660, which is then
    // converted to the logo's own render coordinates.
    if (mTargets.panLogo != nullptr) {
        // The name plate at the picture's bottom left corner, wherever its page sits.
        const NPVector2 at = GUIUtils::DesktopToRenderRealPT(
            mTargets.panLogo, NPVector2(0.0f, height - mTargets.panLogo->GetRenderRealSZ().y));
        mTargets.panLogo->SetRenderRealX(at.x);
        mTargets.panLogo->SetRenderRealY(at.y);
    }
    // The targets are hidden at once: the picture is taken within this frame.
    ShareTargetControls::SetShown(mTargets.panShareto, false);
    if (PhotoCreator::self != nullptr) {
        PhotoCreator::self->Begin();
        // The desktop is drawn explicitly between Begin and EndAsync, so the picture gets the
        // moved logo and the hidden targets and not the frame drawn earlier. The layout is put
        // back only after EndAsync.
        if (NPGUIDesktop::sInstance != nullptr) {
            NPGUIDesktop::sInstance->Render();
        }
        mCaptureTicket = PhotoCreator::self->EndAsync(
            NPRect(0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)));
    }
    if (mTargets.panShareto != nullptr) {
        mTargets.panShareto->Show(true);
    }
    PlaceLogoInClip();
    // Looked up again and not reused from above, since the requester's handle may have expired in
    // the meantime.
    if (ShareCallBack* caller = Caller()) {
        caller->OnAfterScreenShot();
    }
}

void ShareGUIImpl::CaptureThenShare(PendingShare share) {
    TakeScreenShot();
    if (mCaptureTicket != 0) {
        mPending = share;
    } else {
        // Nothing to wait for (no photo creator): the share goes out without a picture.
        HandOff(share);
    }
}

void ShareGUIImpl::HandOff(PendingShare share) {
    if (ShareUtils::self == nullptr) {
        r3aLog("Share: no share service; nothing was shared");
        return;
    }
    if (share == PendingShare::Friends) {
        ShareUtils::self->ShareToFriends(mRequest.shareKind, ShareTargetControls::Photo(), mRequest.rankType,
                                         mRequest.score, std::string());
    } else if (share == PendingShare::Zone) {
        ShareUtils::self->ShareToZone(mRequest.shareKind, ShareTargetControls::Photo());
    }
}

void ShareGUIImpl::Update(float dt) {
    ::ShareGUIDesign::Update(dt);
    // While a capture is pending, the encoder is polled once per update; otherwise this panel
    // leaves the encoder's results alone.
    if (mPending == PendingShare::None || PhotoCreator::self == nullptr) {
        return;
    }
    const uint32_t done = PhotoCreator::self->PollEncoded();
    if (done == 0) {
        if (!PhotoCreator::self->IsEncoding()) {
            // Another capture took the encoder: this one will not come.
            r3aLog("Share: the picture was not made; nothing was shared");
            mPending = PendingShare::None;
        }
        return;
    }
    const PendingShare share = mPending;
    // Cleared ahead of every exit below, so the panel accepts a new tap whatever becomes of this
    // picture.
    mPending = PendingShare::None;
    if (done != mCaptureTicket) {
        r3aLog("Share: another picture came instead of this share's; nothing was shared");
        return;
    }
    if (CallerGone()) {
        // The page that asked was deleted (a world change): its picture goes nowhere.
        r3aLog("Share: the page that asked is gone; nothing was shared");
        PhotoCreator::self->GetPhoto().FreeAll();
        // Closed directly, as nobody is left to notify; a later OnShareDone then only cleans up.
        mShareOpen = false;
        return;
    }
    HandOff(share);
}

void ShareGUIImpl::OnEventMouseClick(NPGUIEventArgs& args) {
    ::ShareGUIDesign::OnEventMouseClick(args);
    NPGUIControl* sender = args.sender;
    if (sender == nullptr) {
        return;
    }
    // Handled before the pending check, so the player can leave while a picture is still encoding;
    // OnShareDone then drops it.
    if (sender == mTargets.returnButton) {
        Dismiss();
        return;
    }
    // One share at a time: a second tap while the picture is being made is not a second share.
    if (mPending != PendingShare::None) {
        if (mTargets.IsFriendButton(sender) || mTargets.IsZoneButton(sender)) {
            r3aLog("Share: a share is on its way; this tap waits for it");
        }
        return;
    }
    if (mTargets.IsFriendButton(sender)) {
        r3aLog("Share: to friends (kind %d)", mRequest.shareKind);
        mZoneShare = false;
        const TPlatformUtil* platform = TPlatformUtil::GetIns();
        // Without photo message support nothing is captured: the hand-off happens within this
        // click and mPending stays None.
        if (platform != nullptr && platform->SupportPhotoMsg()) {
            CaptureThenShare(PendingShare::Friends);
        } else {
            HandOff(PendingShare::Friends);
        }
    } else if (mTargets.IsZoneButton(sender)) {
        r3aLog("Share: to the social space (kind %d)", mRequest.shareKind);
        // Remembered until the result arrives, because OnShareSuccess is not told which target was
        // used.
        mZoneShare = true;
        if (ShareTargetControls::LoginPlatform() == TPlatformUtil::kPlatformZimo &&
            mRequest.shareKind == ShareUtils::kShareSurpass) {
            // The overtaken friend hears of it through the server; no picture goes along.
            if (ShareUtils::self != nullptr) {
                ShareUtils::self->ShareToServer(ShareUtils::kShareSurpass, mRequest.rankType, mRequest.score,
                                                mRequest.playerName, mRequest.targetAccount);
            }
        } else {
            CaptureThenShare(PendingShare::Zone);
        }
    }
}

void ShareGUIImpl::OnEventButtonClick(NPGUIEventArgs& args) {
    NPGUIWindow::OnEventButtonClick(args);
}

void ShareGUIImpl::OnShareSuccess() {
    Hide(true);
    // Only social-space shares are counted; a share to friends leaves the targets offered. The
    // flag is cleared so that one share cannot count twice.
    if (mZoneShare) {
        mTargets.ShowZoneTargets(true);
        mZoneShare = false;
        ++mZoneShareCount;
    }
    OnShareDone();
}

void ShareGUIImpl::OnShareDone() {
    // Encoding and picture are released even when no share is open; mShareOpen decides only
    // whether a requester is told.
    if (PhotoCreator::self != nullptr) {
        if (mPending != PendingShare::None) {
            PhotoCreator::self->DropEncoding();
        }
        PhotoCreator::self->GetPhoto().FreeAll();
    }
    mPending = PendingShare::None;
    if (!mShareOpen) {
        return;
    }
    mShareOpen = false;
    // The pointer is read before the handle is reset, and all share state is cleared before the
    // callback. A requester that starts a new share from OnShareDone therefore finds the panel
    // closed, and its new handle is not wiped afterwards.
    ShareCallBack* caller = Caller();
    mCaller.reset();
    mHadCaller = false;
    if (caller != nullptr) {
        caller->OnShareDone();
    }
}

// A hidden panel returns false and keeps its share state, so callers can tell whether there was
// anything to close.
bool ShareGUIImpl::Dismiss() {
    if (!GetVisible()) {
        return false;
    }
    Hide(true);
    OnShareDone();
    return true;
}

void ShareGUIImpl::ResetZoneShare() {
    mZoneShareCount = 0;
    mTargets.ShowZoneTargets(false);
}

} // namespace HalvornGame
