/*
 * Builds the network-wait page from its layout through the Create callback and picks out its three
 * controls by name once the children are loaded.
 */
#include "NetworkLoadGUIDesign.h"

#include "NPGUILabel.h"
#include "NPGUIPanel.h"

namespace {
constexpr const char* kLayout = "Layout/PopUpLoading_new_3.npLayout";
} // namespace

NP_IMPLEMENT_RTTI(NetworkLoadGUIDesign, HalvornGame::GameGUIWinInterface)

NPGUIWindow* NetworkLoadGUIDesign::CreateInstance() {
    return LoadPage(kLayout, &Create, "NetworkLoadGUIDesign");
}

void NetworkLoadGUIDesign::OnLoadChildren(NPGUIEventArgs& args) {
    NPGUIWindow::OnLoadChildren(args);
    // Each of these pointers can end up null, so the behaviour class tests them before use.
    mTip = NPDynamicCast<NPGUILabel>(RecChildByName("lab_Loadingtip"));
    mSpinnerPanel = NPDynamicCast<NPGUIPanel>(RecChildByName("pan_PopUpQu"));
    mSpinnerSpot = RecChildByName("pan_Aniloading");
}
