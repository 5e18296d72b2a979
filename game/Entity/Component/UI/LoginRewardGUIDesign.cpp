#include "LoginRewardGUIDesign.h"

#include <string>

#include "NPGUIButton.h"
#include "NPGUIPanel.h"

NP_IMPLEMENT_RTTI(LoginRewardGUIDesign, HalvornGame::GameGUIWinInterface)

NPGUIWindow* LoginRewardGUIDesign::CreateInstance() {
    return LoadOrBarePage(kLayoutFile, &Create);
}

void LoginRewardGUIDesign::OnLoadChildren(NPGUIEventArgs& args) {
    NPGUIWindow::OnLoadChildren(args);
    mPanelMain = NPDynamicCast<NPGUIPanel>(RecChildByName("Panel_Main"));
    for (int32_t day = 1; day <= kDayCount; ++day) {
        mDayPanels[day - 1] =
            NPDynamicCast<NPGUIPanel>(RecChildByName("PackageAdvItem" + std::to_string(day)));
    }
    mBtnClose = NPDynamicCast<NPGUIButton>(RecChildByName("btn_close"));
}
