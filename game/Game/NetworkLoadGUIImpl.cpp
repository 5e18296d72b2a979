/*
 * Shows and hides the spinner panel together with the platform spinner, and sets the waiting text.
 * OnHide goes through HideLoadingPanel, so the platform spinner does not outlast the page it was
 * centred on.
 */
#include "NetworkLoadGUIImpl.h"

#include "LoadingNet.h"
#include "NPGUILabel.h"
#include "NPGUIPanel.h"

NPGUIWindow* NetworkLoadGUIDesign::Create() {
    return new HalvornGame::NetworkLoadGUIImpl();
}

namespace HalvornGame {

NP_IMPLEMENT_RTTI(NetworkLoadGUIImpl, NetworkLoadGUIDesign)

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
    // The centre is the position plus half the size, with fractions cut off: a spot at (100, 40)
    // sized 60 by 25 gives (130, 52).
    LoadingNet::ShowLoading(static_cast<int>(at.x + size.x * 0.5f), static_cast<int>(at.y + size.y * 0.5f));
}

void NetworkLoadGUIImpl::HideLoadingPanel() {
    if (mSpinnerPanel != nullptr) {
        mSpinnerPanel->Hide(false);
    }
    LoadingNet::HideLoading();
}

} // namespace HalvornGame
