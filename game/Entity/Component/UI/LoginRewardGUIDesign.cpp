/*
 * Builds the login reward page and looks up its controls by name once the layout's children exist,
 * keeping pointers that the behaviour class fills and compares with event senders.
 */
#include "LoginRewardGUIDesign.h"

#include <string>

#include "NPGUIButton.h"
#include "NPGUILabel.h"
#include "NPGUIPanel.h"
#include "NPGUIPictureCondition.h"
#include "NPGUIRichText.h"

NP_IMPLEMENT_RTTI(LoginRewardGUIDesign, HalvornGame::GameGUIWinInterface)

NPGUIWindow* LoginRewardGUIDesign::CreateInstance() {
    return LoadOrBarePage(kLayoutFile, &Create);
}

void LoginRewardGUIDesign::OnLoadChildren(NPGUIEventArgs& args) {
    NPGUIWindow::OnLoadChildren(args);
    // Days count from 1 in the layout's names and from 0 in the array: PackageAdvItem1 goes to
    // slot 0 and PackageAdvItem7 to slot 6.
    for (int32_t day = 1; day <= kDayCount; ++day) {
        mDayPanels[day - 1] =
            NPDynamicCast<NPGUIPanel>(RecChildByName(kDayPanelPrefix + std::to_string(day)));
    }
    mBtnClose = NPDynamicCast<NPGUIButton>(RecChildByName("btn_close"));
    mPanelMain = NPDynamicCast<NPGUIPanel>(RecChildByName("Panel_Main"));
    mReceiveButton = NPDynamicCast<NPGUIButton>(RecChildByName("Receive_Button"));
    mGiftCard = NPDynamicCast<NPGUIPanel>(RecChildByName("Pan_Ostrellwoka"));
    mGiftSentence = NPDynamicCast<NPGUIRichText>(RecChildByName("rt_giftBag"));
    mGiftIcon = NPDynamicCast<NPGUIPictureCondition>(RecChildByName("picc_gift"));
    mGiftCount = NPDynamicCast<NPGUILabel>(RecChildByName("lab_giftNum"));
}
