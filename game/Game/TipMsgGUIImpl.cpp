#include "TipMsgGUIImpl.h"

#include "GameGUIWinInterface.h"
#include "MainMenuGUIComp.h"
#include "NPGUIEvent.h"
#include "NPGUILabel.h"

namespace HalvornGame {

namespace {
constexpr const char* kLayout = "Layout/TipsForBuying.npLayout";
} // namespace

NP_IMPLEMENT_RTTI(TipMsgGUIImpl, NPGUIWindow)

NPGUIWindow* TipMsgGUIImpl::Create() {
    return new TipMsgGUIImpl();
}

NPGUIWindow* TipMsgGUIImpl::CreateInstance() {
    NPGUIWindow* page = GameGUIWinInterface::LoadPage(kLayout, &Create, "TipMsgGUIImpl");
    if (page != nullptr) {
        page->SetAlwaysTop(true);
    }
    return page;
}

void TipMsgGUIImpl::OnLoadChildren(NPGUIEventArgs& args) {
    NPGUIWindow::OnLoadChildren(args);
    mStrip = RecChildByName("pan_TopTip");
    mText = NPDynamicCast<NPGUILabel>(RecChildByName("LB_Cost"));
    mRunPlace = RecChildByName("pan_RunTipPlace");
    if (mStrip != nullptr) {
        mMenuPoint = mStrip->GetRenderPT();
    }
}

void TipMsgGUIImpl::OnEventAnimStop(NPGUIEventArgs& args) {
    const auto* anim = dynamic_cast<const NPGUIAnimationEventArgs*>(&args);
    if (args.sender != mStrip || mStrip == nullptr || anim == nullptr) {
        return;
    }
    if (anim->eventType == NPGUIEventType::Show) {
        mCounting = true;
    } else if (anim->eventType == NPGUIEventType::Hide) {
        Hide(false);
    }
}

void TipMsgGUIImpl::Update(float seconds) {
    NPGUIWindow::Update(seconds);
    if (!mCounting) {
        return;
    }
    mSecondsLeft -= seconds;
    if (mSecondsLeft > 0.0f) {
        return;
    }
    mCounting = false;
    // A strip without a hide animation raises no end of one: the page goes at once.
    if (mStrip == nullptr || !mStrip->GetAnimData(kHideAnim).HasKeys()) {
        Hide(false);
        return;
    }
    mStrip->SetHideAnimPlay();
}

void TipMsgGUIImpl::End() {
    mCounting = false;
    mSecondsLeft = 0.0f;
    Hide(false);
}

void TipMsgGUIImpl::ShowTips(const std::string& text, float seconds) {
    mSecondsLeft = seconds;
    mCounting = false;
    if (mText != nullptr) {
        mText->SetTextA(text);
    }
    // The menus' pages have their titles, tabs and first rows at the top and nothing along the
    // foot; a run has its buttons along the foot and nothing below its top bar.
    if (mStrip != nullptr) {
        const bool inMenu = MainMenuGUIComp::LiveState() != MAIN_MENU_STATE_NONE;
        mStrip->SetRenderPT(inMenu || mRunPlace == nullptr ? mMenuPoint : mRunPlace->GetRenderPT());
    }
    BringToFront();
    Show(false);
    // Without a show animation no end of one comes to start the count.
    if (mStrip == nullptr || !mStrip->GetAnimData(kShowAnim).HasKeys()) {
        mCounting = true;
        return;
    }
    // Hidden at once so that the show animation plays again for a toast already on screen.
    mStrip->Hide(false);
    mStrip->SetShowAnimPlay();
}

} // namespace HalvornGame
