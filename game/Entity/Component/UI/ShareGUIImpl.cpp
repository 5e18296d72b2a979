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
#include "ProfileManager.h"
#include "RankData.h"
#include "RunEventPost.h"
#include "TPlatformUtil.h"

NPGUIWindow* ShareGUIDesign::Create() {
    return new HalvornGame::ShareGUIImpl();
}

namespace HalvornGame {

namespace {

int32_t SharePanelPlatform() {
    const TPlatformUtil* platform = TPlatformUtil::GetIns();
    return platform != nullptr ? platform->GetLoginPlatform() : TPlatformUtil::kPlatformNone;
}

void SharePanelShow(NPGUIControl* control, bool visible) {
    if (control == nullptr || control->GetVisible() == visible) {
        return;
    }
    if (visible) {
        control->Show(false);
    } else {
        control->Hide(false);
    }
}

// The picture the share calls get when no capture could be made.
DataContainer& SharePanelNoPhoto() {
    static DataContainer none(0, 1);
    return none;
}

DataContainer& SharePanelPhoto() {
    return PhotoCreator::self != nullptr ? PhotoCreator::self->GetPhoto() : SharePanelNoPhoto();
}

} // namespace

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

ShareCallBack* ShareGUIImpl::Caller() const {
    const auto alive = mCaller.lock();
    return alive != nullptr ? *alive : nullptr;
}

void ShareGUIImpl::OnLoadChildren(NPGUIEventArgs& args) {
    ::ShareGUIDesign::OnLoadChildren(args);
    // The flash is the camera's own animation when the layout gives it none.
    ActorAssistant::GiveOneShotShowAnim(mCameraTake, GameStrDef::LEVEL_ACTOR_FILEPATH,
                                        GameStrDef::CAMERA_FLASH_ACTOR_FILENAME,
                                        GameStrDef::CAMERA_FLASH_ACTOR);
}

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
    if (mPanShareto != nullptr) {
        mPanShareto->Hide(true);
    }
    if (mPanLogo != nullptr) {
        mPanLogo->Hide(true);
    }
    mZoneShare = false;
    mRequest = data;
    mCaller = data.caller != nullptr ? data.caller->GetShareHandle() : ShareCallBack::Handle();
    mHadCaller = data.caller != nullptr;
    mRequest.caller = nullptr; // only the handle is kept
    mShareOpen = true;
    if (mCameraTake != nullptr && !mCameraTake->GetFireAnimList().empty()) {
        mCameraTake->Hide(true);
        mCameraTake->Show(true);
    } else {
        // No flash to wait for: the content opens at once.
        ShowSharePanel();
    }
    PostToAudioManager(EVENT_CATEGORY_ENTITY, EVENT_SOUND_CAMERA_FLASH);
}

void ShareGUIImpl::OnEventAnimFire(NPGUIEventArgs& args) {
    ::ShareGUIDesign::OnEventAnimFire(args);
    if (args.sender != nullptr && args.sender == mCameraTake) {
        ShowSharePanel();
    }
}

void ShareGUIImpl::ShowZoneTargets(bool used) {
    SharePanelShow(mPanOstrellZoneUn, used);
    SharePanelShow(mPanVistraUn, used);
    SharePanelShow(mPanVistra, !used);
    SharePanelShow(mPanOstrellZone, !used);
}

void ShareGUIImpl::ShowSharePanel() {
    if (ShareCallBack* caller = Caller()) {
        caller->OnShowSharePanel();
    }
    const bool points = mRequest.shareKind == kKindPoints;
    SharePanelShow(mModePicture, !points);
    SharePanelShow(mJifen, points);
    if (!points && mModePicture != nullptr && mRequest.rankType >= 0) {
        mModePicture->SetIndex(static_cast<uint32_t>(mRequest.rankType));
    }
    ShowZoneTargets(mZoneShareCount > 0);
    if (mPanShareto != nullptr) {
        mPanShareto->Show(true);
    }
    const int32_t platform = SharePanelPlatform();
    SharePanelShow(mPanOstrell, platform == TPlatformUtil::kPlatformOstrell);
    SharePanelShow(mPanZimo, platform == TPlatformUtil::kPlatformZimo);
    if (mPanLogo != nullptr) {
        mPanLogo->Show(true);
    }
    if (mLabUsername != nullptr) {
        const RankData* own =
            ProfileManager::self != nullptr ? ProfileManager::self->GetPlayerRankData(0) : nullptr;
        GUIUtils::SetTrimLabelWithDot(mLabUsername, own != nullptr ? own->nickname : std::string());
    }
    PlaceLogoInClip();
}

void ShareGUIImpl::PlaceLogoInClip() {
    if (mPanLogo == nullptr || mPicClip == nullptr) {
        return;
    }
    const NPVector2 clip = mPicClip->GetRenderRealPT();
    const NPVector2 clipSize = mPicClip->GetRenderRealSZ();
    const NPVector2 logoSize = mPanLogo->GetRenderRealSZ();
    mPanLogo->SetRenderRealX(clip.x);
    mPanLogo->SetRenderRealY(clip.y + clipSize.y - logoSize.y);
}

void ShareGUIImpl::TakeScreenShot() {
    mCaptureTicket = 0;
    if (ShareCallBack* caller = Caller()) {
        caller->OnBeforeScreenShot();
    }
    const float width =
        NPRender::sInstance != nullptr ? static_cast<float>(NPRender::sInstance->GetResolutionW()) : 0.0f;
    const float height =
        NPRender::sInstance != nullptr ? static_cast<float>(NPRender::sInstance->GetResolutionH()) : 0.0f;
    if (mPanLogo != nullptr) {
        mPanLogo->SetRenderRealX(0.0f);
        mPanLogo->SetRenderRealY(height - mPanLogo->GetRenderRealSZ().y);
    }
    // The targets are hidden at once: the picture is taken within this frame.
    SharePanelShow(mPanShareto, false);
    if (PhotoCreator::self != nullptr) {
        PhotoCreator::self->Begin();
        if (NPGUIDesktop::sInstance != nullptr) {
            NPGUIDesktop::sInstance->Render();
        }
        mCaptureTicket = PhotoCreator::self->EndAsync(
            NPRect(0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)));
    }
    if (mPanShareto != nullptr) {
        mPanShareto->Show(true);
    }
    PlaceLogoInClip();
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
        return;
    }
    if (share == PendingShare::Friends) {
        ShareUtils::self->ShareToFriends(mRequest.shareKind, SharePanelPhoto(), mRequest.rankType,
                                         mRequest.score, std::string());
    } else if (share == PendingShare::Zone) {
        ShareUtils::self->ShareToZone(mRequest.shareKind, SharePanelPhoto());
    }
}

void ShareGUIImpl::Update(float dt) {
    ::ShareGUIDesign::Update(dt);
    if (mPending == PendingShare::None || PhotoCreator::self == nullptr) {
        return;
    }
    const uint32_t done = PhotoCreator::self->PollEncoded();
    if (done == 0) {
        if (!PhotoCreator::self->IsEncoding()) {
            // Another capture took the encoder: this one will not come.
            mPending = PendingShare::None;
        }
        return;
    }
    const PendingShare share = mPending;
    mPending = PendingShare::None;
    if (done != mCaptureTicket) {
        return;
    }
    if (CallerGone()) {
        // The page that asked was deleted (a world change): its picture goes nowhere.
        PhotoCreator::self->GetPhoto().FreeAll();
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
    if (sender == mReturnButton) {
        Hide(true);
        OnShareDone();
        return;
    }
    // One share at a time: a second tap while the picture is being made is not a second share.
    if (mPending != PendingShare::None) {
        return;
    }
    if (sender == mBtnZimoFriend || sender == mBtnOstrellFriend) {
        mZoneShare = false;
        const TPlatformUtil* platform = TPlatformUtil::GetIns();
        if (platform != nullptr && platform->SupportPhotoMsg()) {
            CaptureThenShare(PendingShare::Friends);
        } else {
            HandOff(PendingShare::Friends);
        }
    } else if (sender == mBtnVistra || sender == mBtnOstrellZone) {
        mZoneShare = true;
        if (SharePanelPlatform() == TPlatformUtil::kPlatformZimo &&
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
    if (mZoneShare) {
        ShowZoneTargets(true);
        mZoneShare = false;
        ++mZoneShareCount;
    }
    OnShareDone();
}

void ShareGUIImpl::OnShareDone() {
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
    ShareCallBack* caller = Caller();
    mCaller.reset();
    mHadCaller = false;
    if (caller != nullptr) {
        caller->OnShareDone();
    }
}

void ShareGUIImpl::ResetZoneShare() {
    mZoneShareCount = 0;
    ShowZoneTargets(false);
}

} // namespace HalvornGame
