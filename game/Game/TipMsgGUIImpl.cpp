#include "TipMsgGUIImpl.h"

#include "GameGUIWinInterface.h"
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
}

void TipMsgGUIImpl::OnEventAnimStop(NPGUIEventArgs& args) {
    if (args.sender != mStrip || mStrip == nullptr) {
        return;
    }
    const uint32_t kind = static_cast<NPGUIAnimationEventArgs&>(args).eventType;
    if (kind == NPGUIEventType::Show) {
        mCounting = true;
    } else if (kind == NPGUIEventType::Hide) {
        Hide(false);
    }
}

void TipMsgGUIImpl::Update(float seconds) {
    NPGUIWindow::Update(seconds);
    if (!mCounting) {
        return;
    }
    mSecondsLeft -= seconds;
    if (mSecondsLeft <= 0.0f) {
        mCounting = false;
        if (mStrip != nullptr) {
            mStrip->Hide(true);
        }
    }
}

void TipMsgGUIImpl::ShowTips(const std::string& text, float seconds) {
    mSecondsLeft = seconds;
    mCounting = false;
    if (mText != nullptr) {
        mText->SetTextA(text);
    }
    if (mStrip != nullptr) {
        // Hidden at once so that the show animation plays again for a toast already on screen.
        mStrip->Hide(false);
        mStrip->Show(true);
    }
    BringToFront();
    Show(false);
}

} // namespace HalvornGame
