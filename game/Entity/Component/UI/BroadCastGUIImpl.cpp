#include "BroadCastGUIImpl.h"

#include <cstdint>

#include "BroadCastUIComp.h"
#include "GUIUtils.h"
#include "MailBoxUIComp.h"
#include "MaintenanceNotice.h"
#include "NPGUIButton.h"
#include "NPGUIDesktop.h"
#include "NPGUIEvent.h"
#include "NPGUILabel.h"
#include "NPGUIPanel.h"
#include "NPGUIPicture.h"
#include "NPGUIRemotePicture.h"
#include "NPGUIScrollPanel.h"
#include "PanelCenter.h"
#include "UserImageMgr.h"
#include "WebPageButtons.h"
#include "r3aLog.h"

NPGUIWindow* BroadCastGUIDesign::Create() {
    return new HalvornGame::BroadCastGUIImpl();
}

namespace HalvornGame {

namespace {

void NoticeSetVisible(NPGUIControl* control, bool visible) {
    if (control != nullptr) {
        control->SetVisible(visible);
    }
}

void NoticeSetText(NPGUILabel* label, const char* key) {
    if (label != nullptr) {
        label->SetTextKey(key);
        label->Retext();
    }
}

// The page of a picture's callback, looked up without building it.
BroadCastGUIImpl* NoticePage(PanelType type) {
    if (PanelCenter::self == nullptr) {
        return nullptr;
    }
    return NPDynamicCast<BroadCastGUIImpl>(PanelCenter::self->GetPanel(type, false));
}

} // namespace

NP_IMPLEMENT_RTTI(BroadCastGUIImpl, ::BroadCastGUIDesign)

BroadCastGUIImpl::BroadCastGUIImpl() {
    if (WebViewManager* web = WebViewManager::GetInstance()) {
        web->SetCallBack(this);
    }
}

BroadCastGUIImpl::~BroadCastGUIImpl() {
    ClearOwner();
    if (WebViewManager* web = WebViewManager::GetInstance()) {
        web->HideView();
        // The other notice window may have taken the callback since; only this page's own goes.
        if (web->GetCallBack() == this) {
            web->SetCallBack(nullptr);
        }
    }
    if (UserImageMgr::self != nullptr) {
        UserImageMgr::self->RemoveTasksOf(this);
    }
}

const std::string& BroadCastGUIImpl::GetPendingPictureKey() const {
    static const std::string kNone;
    return mExpectedPicture != nullptr ? mExpectedPicture->key : kNone;
}

std::string BroadCastGUIImpl::PictureKey(const NoticeData& notice) {
    return "Notice_" + std::to_string(notice.id) + std::to_string(notice.type);
}

bool BroadCastGUIImpl::IsWebLink(const std::string& link) {
    return MaintenanceNotice::IsOpenableUrl(link);
}

void BroadCastGUIImpl::SetMode(int32_t mode) {
    mMode = mode;
    const bool holds = mode == kModeLogin;
    if (holds == GetModal() && holds == GetAlwaysTop()) {
        return;
    }
    // The modal stack names the window while it is up and modal: it leaves or joins it with the
    // flag, so that no stale entry keeps every touch from the rest of the screen.
    if (NPGUIDesktop* desktop = NPGUIDesktop::sInstance) {
        if (holds && GetVisible()) {
            desktop->AddModalWnd(this);
        } else if (!holds) {
            desktop->DelModalWnd(this);
        }
    }
    SetModal(holds);
    SetAlwaysTop(holds);
    // Placed again among the desktop's windows by its new rank.
    BringToFront();
}

void BroadCastGUIImpl::HideContent() {
    mPendingPicture = PendingPicture();
    mExpectedPicture = nullptr;
    mLoadWait = -1.0f;
    mLoadFailed = false;
    NoticeSetText(mLoadingLab, "Notice_Loading");
    NoticeSetText(mLabWebHint, "Notice_WebLoading");
    NoticeSetVisible(mTitleScrollPanel, false);
    NoticeSetVisible(mPicturePanel, false);
    NoticeSetVisible(mWebPanel, false);
    NoticeSetVisible(mBtnClose, false);
    NoticeSetVisible(mLabelClose, false);
    NoticeSetVisible(mLabelDetail, false);
    NoticeSetVisible(mBtnDetail, false);
    NoticeSetVisible(mBtnOk, false);
    NoticeSetVisible(mLabelOk, false);
}

void BroadCastGUIImpl::ShowNotice(const NoticeData* notice) {
    if (notice == nullptr) {
        return;
    }
    if (mLabTitle != nullptr) {
        GUIUtils::SetTrimLabelWithDot(mLabTitle, notice->title);
    }
    // Every notice is a dialog over a dimmed screen: neither the hall under a login notice (the
    // top bar's Home with it) nor the mailbox under a mail notice takes a tap while it is up.
    NoticeSetVisible(RecChildByName("pic_NoticeMask"), true);
    HideContent();
    switch (notice->displayKind) {
        case kDisplayWeb:
            ShowWebNotice(*notice);
            break;
        case kDisplayPicture:
            ShowPictureNotice(*notice);
            break;
        case kDisplayText:
            ShowTextNotice(*notice);
            break;
        default:
            break;
    }
}

void BroadCastGUIImpl::ShowWebNotice(const NoticeData& notice) {
    WebViewManager* web = WebViewManager::GetInstance();
    if (!notice.content.empty() && web != nullptr) {
        ViewRect rect;
        if (mWebPanel != nullptr) {
            const NPVector2& position = mWebPanel->GetRenderRealPTAbs();
            const NPVector2 size = mWebPanel->GetRenderRealSZ();
            const NPVector2& scale = mWebPanel->GetRenderRealScale();
            rect.x = static_cast<float>(static_cast<int32_t>(position.x));
            rect.y = static_cast<float>(static_cast<int32_t>(position.y));
            rect.width = static_cast<float>(static_cast<int32_t>(static_cast<int32_t>(size.x) * scale.x));
            rect.height = static_cast<float>(static_cast<int32_t>(static_cast<int32_t>(size.y) * scale.y));
        }
        // A page still open from the notice before would keep the new one from showing.
        if (mWebViewOpen) {
            web->HideView();
        }
        web->SetCallBack(this);
        web->ShowView(notice.content.c_str(), rect);
        mWebViewOpen = true;
        mLoadWait = 0.0f;
    }
    NoticeSetVisible(mWebPanel, true);
    NoticeSetVisible(mBtnOk, true);
    NoticeSetVisible(mLabelOk, true);
}

void BroadCastGUIImpl::ShowPictureNotice(const NoticeData& notice) {
    NoticeSetVisible(mLoadingLab, true);
    mPendingPicture.loaded = false;
    mPendingPicture.key = PictureKey(notice);
    mExpectedPicture = &mPendingPicture;
    mLoadWait = 0.0f;
    if (mPicContent != nullptr) {
        // The picture of the notice before stays off this one.
        mPicContent->DeleteTexture();
    }
    if (UserImageMgr::self != nullptr) {
        auto callBack = mMode == kModeLogin ? &BroadCastGUIImpl::UserImage_CallBack
                                            : &BroadCastGUIImpl::UserImage_CallBack_Mail;
        UserImageMgr::self->SetContent(callBack, mPendingPicture.key, notice.content, this);
    }
    NoticeSetVisible(mPicturePanel, true);
    NoticeSetVisible(mBtnClose, true);
    NoticeSetVisible(mBtnDetail, true);
    if (mBtnDetail != nullptr) {
        mBtnDetail->SetUserText(notice.extraText);
    }
    NoticeSetVisible(mLabelClose, true);
    NoticeSetVisible(mLabelDetail, true);
}

void BroadCastGUIImpl::ShowTextNotice(const NoticeData& notice) {
    if (mLabContent != nullptr) {
        mLabContent->SetTextA(notice.content);
    }
    NoticeSetVisible(mTitleScrollPanel, true);
    NoticeSetVisible(mBtnOk, true);
    NoticeSetVisible(mLabelOk, true);
}

void BroadCastGUIImpl::SetImageContent(const std::string& key) {
    if (mExpectedPicture == nullptr || mExpectedPicture->key != key) {
        return;
    }
    mExpectedPicture->loaded = true;
    mLoadWait = -1.0f;
    if (UserImageMgr::self != nullptr && mPicContent != nullptr) {
        UserImageMgr::self->SetPictureContent(mPicContent, key);
    }
    NoticeSetVisible(mLoadingLab, false);
}

void BroadCastGUIImpl::SetImageFailed(const std::string& key) {
    if (mExpectedPicture == nullptr || mExpectedPicture->key != key || mExpectedPicture->loaded) {
        return;
    }
    r3aLog("Notice: the notice's picture could not be loaded");
    ShowLoadFailure();
}

void BroadCastGUIImpl::UserImage_CallBack(const std::string& key, int32_t result) {
    if (BroadCastGUIImpl* page = NoticePage(kLoginPanelType)) {
        if (result == 0) {
            page->SetImageContent(key);
        } else {
            page->SetImageFailed(key);
        }
    }
}

void BroadCastGUIImpl::UserImage_CallBack_Mail(const std::string& key, int32_t result) {
    if (BroadCastGUIImpl* page = NoticePage(kMailPanelType)) {
        if (result == 0) {
            page->SetImageContent(key);
        } else {
            page->SetImageFailed(key);
        }
    }
}

void BroadCastGUIImpl::OnWebViewDidFinishLoad() {
    if (mWebViewOpen && !mLoadFailed) {
        mLoadWait = -1.0f;
    }
}

void BroadCastGUIImpl::Update(float seconds) {
    BroadCastGUIDesign::Update(seconds);
    if (mLoadWait < 0.0f || !GetVisible()) {
        return;
    }
    mLoadWait += seconds;
    if (mLoadWait >= kLoadTimeoutSeconds) {
        r3aLog("Notice: the notice's %s did not come in time",
               mExpectedPicture != nullptr ? "picture" : "page");
        ShowLoadFailure();
    }
}

void BroadCastGUIImpl::ShowLoadFailure() {
    mLoadWait = -1.0f;
    mLoadFailed = true;
    if (mExpectedPicture != nullptr) {
        // A late picture of this notice is no longer wanted.
        mExpectedPicture = nullptr;
        NoticeSetText(mLoadingLab, "Notice_PictureFailed");
        NoticeSetVisible(mLoadingLab, true);
        return;
    }
    // The web view's spinner would turn for ever over a page that will not come.
    CloseWebView();
    NoticeSetText(mLabWebHint, "Notice_WebFailed");
}

void BroadCastGUIImpl::OnEventMouseClick(NPGUIEventArgs& args) {
    BroadCastGUIDesign::OnEventMouseClick(args);
    NPGUIControl* sender = args.sender;
    if (sender == nullptr) {
        return;
    }
    if (sender == mBtnClose || sender == mBtnOk) {
        Close();
    } else if (sender == mBtnDetail) {
        OpenDetail();
    }
}

void BroadCastGUIImpl::OnHide(NPGUIEventArgs& args) {
    BroadCastGUIDesign::OnHide(args);
    // However the page goes (its button, or the page under it closing), its web page goes too:
    // the web view is drawn over everything and would stay over the hall.
    CloseWebView();
}

void BroadCastGUIImpl::CloseWebView() {
    if (mWebViewOpen) {
        if (WebViewManager* web = WebViewManager::GetInstance()) {
            web->HideView();
        }
        mWebViewOpen = false;
    }
}

void BroadCastGUIImpl::Close() {
    CloseWebView();
    if (mMode == kModeLogin) {
        if (auto* owner = dynamic_cast<BroadCastUIComp*>(mOwner)) {
            owner->OnCloseNotice();
        }
    } else if (auto* owner = dynamic_cast<MailBoxUIComp*>(mOwner)) {
        owner->OnFinishShowNotice();
    }
}

void BroadCastGUIImpl::OpenDetail() {
    if (mBtnDetail == nullptr) {
        return;
    }
    const std::string& link = mBtnDetail->GetUserText();
    if (!IsWebLink(link)) {
        r3aLog("Notice detail link ignored: not an http or https address\n");
        return;
    }
    // Where no browser starts, the player is shown the address to go to by hand.
    WebPageButtons::Open(mBtnDetail);
}

} // namespace HalvornGame
