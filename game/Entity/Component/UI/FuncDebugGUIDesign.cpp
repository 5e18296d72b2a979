/*
 * Loads the debug start page from its layout and finds the controls its behaviour class works
 * with. CreateInstance passes Create to LoadPage as the factory, and Create builds the behaviour
 * class, whose handlers then use the pointers OnLoadChildren stored here. A pointer stays null
 * when the layout lacks the name or the control has another type, so each use needs a null check.
 */
#include "FuncDebugGUIDesign.h"

#include <string>

#include "NPGUIButton.h"
#include "NPGUICheckBox.h"
#include "NPGUIEditBox.h"
#include "NPGUILabel.h"
#include "NPGUIPanel.h"
#include "NPGUIRadioBox.h"
#include "NPGUIToggle.h"

NP_IMPLEMENT_RTTI(FuncDebugGUIDesign, HalvornGame::GameGUIWinInterface)

NPGUIWindow* FuncDebugGUIDesign::CreateInstance() {
    return LoadPage(kLayoutFile, &Create, "FuncDebugGUIImpl");
}

void FuncDebugGUIDesign::OnLoadChildren(NPGUIEventArgs& args) {
    NPGUIWindow::OnLoadChildren(args);
    for (int32_t i = 0; i < kRoleCount; ++i) {
        // Slot 0 holds "Character1" and slot 8 "Character9". The behaviour class relies on this
        // shift by one when it turns a checked box into a role type.
        mCharacters[i] = NPDynamicCast<NPGUIRadioBox>(RecChildByName(kRoleBoxPrefix + std::to_string(i + 1)));
    }
    for (int32_t i = 0; i < kMountCount; ++i) {
        mMounts[i] = NPDynamicCast<NPGUIRadioBox>(RecChildByName(kMountBoxPrefix + std::to_string(i + 1)));
    }
    mUseMount = NPDynamicCast<NPGUICheckBox>(RecChildByName("CB_UseMount"));
    mShellItem = NPDynamicCast<NPGUICheckBox>(RecChildByName("Shell_item"));
    mStartRushItem = NPDynamicCast<NPGUICheckBox>(RecChildByName("Startrush_item"));
    mFormationItem = NPDynamicCast<NPGUICheckBox>(RecChildByName("Formation_item"));
    mDeathRushItem = NPDynamicCast<NPGUICheckBox>(RecChildByName("Deathrush_item"));
    mBtnStartGame = NPDynamicCast<NPGUIButton>(RecChildByName("Btn_StartGame"));
    mBtnDebugTest = NPDynamicCast<NPGUIButton>(RecChildByName("Btn_DebugTest"));
    mDebugPanel = NPDynamicCast<NPGUIPanel>(RecChildByName("DebugPanel"));
    mDebugMode = NPDynamicCast<NPGUICheckBox>(RecChildByName("CB_DebugMode"));
    mModelNum = NPDynamicCast<NPGUIEditBox>(RecChildByName("EditBox_ModelNum"));
    mSpeedSet = NPDynamicCast<NPGUIEditBox>(RecChildByName("EditBox_SpeedSet"));
    mPlayerLvRise = NPDynamicCast<NPGUIButton>(RecChildByName("Player_LV_Rise"));
    mPlayerLvDecline = NPDynamicCast<NPGUIButton>(RecChildByName("Player_LV_Decline"));
    mPlayerLv = NPDynamicCast<NPGUILabel>(RecChildByName("LB_Player_LV"));
    mMountLvRise = NPDynamicCast<NPGUIButton>(RecChildByName("Mount_LV_Rise"));
    mMountLvDecline = NPDynamicCast<NPGUIButton>(RecChildByName("Mount_LV_Decline"));
    mMountLv = NPDynamicCast<NPGUILabel>(RecChildByName("LB_Mount_LV"));
    // The slot order must match the order in which RefreshPlayerInfo fills its texts: slot 0,
    // LB_MagnetAddTime, receives the magnet time.
    for (int32_t i = 0; i < kUpgradeLabelCount; ++i) {
        mUpgradeLabels[i] = NPDynamicCast<NPGUILabel>(RecChildByName(kUpgradeLabelNames[i]));
    }
    // The slot number is also the adaptation mode, so TG_Scale1 stands for mode 0 and TG_Scale3
    // for mode 2.
    for (int32_t i = 0; i < kScaleCount; ++i) {
        mScales[i] = NPDynamicCast<NPGUIToggle>(RecChildByName(kScaleToggleNames[i]));
    }
    mBtnConfirm = NPDynamicCast<NPGUIButton>(RecChildByName("BTN_Confirm"));
}
