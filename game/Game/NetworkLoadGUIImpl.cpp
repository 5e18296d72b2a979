#include "NetworkLoadGUIImpl.h"

#include "LoadingNet.h"
#include "NPGUILabel.h"

namespace HalvornGame {

namespace {
constexpr const char* kLayout = "Layout/PopUpLoading_new_3.npLayout";
} // namespace

NP_IMPLEMENT_RTTI(NetworkLoadGUIImpl, GameGUIWinInterface)

NPGUIWindow* NetworkLoadGUIImpl::Create() {
    return new NetworkLoadGUIImpl();
}

NPGUIWindow* NetworkLoadGUIImpl::CreateInstance() {
    return LoadPage(kLayout, &Create, "NetworkLoadGUIImpl");
}

void NetworkLoadGUIImpl::OnLoadChildren(NPGUIEventArgs& args) {
    GameGUIWinInterface::OnLoadChildren(args);
    mTip = NPDynamicCast<NPGUILabel>(RecChildByName("lab_Loadingtip"));
    mSpinnerPanel = RecChildByName("pan_PopUpQu");
    mSpinnerSpot = RecChildByName("pan_Aniloading");
}

void NetworkLoadGUIImpl::OnHide(NPGUIEventArgs& args) {
    GameGUIWinInterface::OnHide(args);
    HideLoadingPanel();
}

void NetworkLoadGUIImpl::SetLabelText(const std::string& text) {
    if (mTip != nullptr) {
        mTip->SetTextA(text);
    }
}

void NetworkLoadGUIImpl::ShowLoadingPanel() {
    if (mSpinnerPanel != nullptr) {
        mSpinnerPanel->Show(false);
    }
    if (mSpinnerSpot == nullptr) {
        return;
    }
    const NPVector2& at = mSpinnerSpot->GetRenderRealPTAbs();
    const NPVector2& size = mSpinnerSpot->GetRenderScaledSZ();
    LoadingNet::ShowLoading(static_cast<int>(at.x + size.x * 0.5f), static_cast<int>(at.y + size.y * 0.5f));
}

void NetworkLoadGUIImpl::HideLoadingPanel() {
    if (mSpinnerPanel != nullptr) {
        mSpinnerPanel->Hide(false);
    }
    LoadingNet::HideLoading();
}

} // namespace HalvornGame
