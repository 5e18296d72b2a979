/*
 * Creates the match result page and ties its controls to members. CreateInstance goes through
 * LoadOrBarePage with the layout file and the class's own Create, and OnLoadChildren then looks
 * each control up by name and casts it to its class. The lookups are not checked here, so code
 * that uses the members must allow for null, and must not run before the children have loaded.
 */
#include "PvpResultGUIDesign.h"

#include <string>

#include "NPGUIButton.h"
#include "NPGUILabel.h"
#include "NPGUILabelCondition.h"
#include "NPGUIPanel.h"
#include "NPGUIPicture.h"
#include "NPGUIPictureCondition.h"

NP_IMPLEMENT_RTTI(PvpResultGUIDesign, HalvornGame::ParticleGUIInterface)

NPGUIWindow* PvpResultGUIDesign::CreateInstance() {
    return LoadOrBarePage(kLayoutFile, &Create);
}

void PvpResultGUIDesign::OnLoadChildren(NPGUIEventArgs& args) {
    NPGUIWindow::OnLoadChildren(args);
    for (int i = 0; i < 2; ++i) {
        // The names count from 1 and the arrays from 0, so Lab_Distance1 and Lab_Record1 are held
        // at index 0.
        const std::string n = std::to_string(i + 1);
        mLabDistance[i] = NPDynamicCast<NPGUILabel>(RecChildByName("Lab_Distance" + n));
        mLabRecord[i] = NPDynamicCast<NPGUILabel>(RecChildByName("Lab_Record" + n));
    }
    mLabTips = NPDynamicCast<NPGUILabel>(RecChildByName("Lab_Tips"));
    mWinPicture = NPDynamicCast<NPGUIPicture>(RecChildByName("Win_Picture"));
    mLostPicture = NPDynamicCast<NPGUIPicture>(RecChildByName("Lost_Picture"));
    mNpcWinPicture = NPDynamicCast<NPGUIPicture>(RecChildByName("NPCWIN_Picture"));
    mNpcLostPicture = NPDynamicCast<NPGUIPicture>(RecChildByName("NPCLOST_Picture"));
    mPanWorldBonus = NPDynamicCast<NPGUIPanel>(RecChildByName("Pan_WorldBonus"));
    // The suffix here tells the bonus panels apart, not the players: 2 belongs to the world bonus
    // and 1 to the friend bonus. Lookups start at the page rather than at the panel, so the names
    // have to differ.
    mPicConGoldDiamond2 = NPDynamicCast<NPGUIPictureCondition>(RecChildByName("PicCon_GoldDiamond2"));
    mLabReward2 = NPDynamicCast<NPGUILabel>(RecChildByName("Lab_Reward2"));
    mLabScore2 = NPDynamicCast<NPGUILabel>(RecChildByName("Lab_Score2"));
    mPanFriendBonus = NPDynamicCast<NPGUIPanel>(RecChildByName("Pan_FriendBonus"));
    mPicConGoldDiamond1 = NPDynamicCast<NPGUIPictureCondition>(RecChildByName("PicCon_GoldDiamond1"));
    mPicPoint = NPDynamicCast<NPGUIPicture>(RecChildByName("pic_point"));
    mLabBonus = NPDynamicCast<NPGUILabel>(RecChildByName("Lab_bonus"));
    mLabConFriendEven = NPDynamicCast<NPGUILabelCondition>(RecChildByName("LabCon_FriendEven"));
    mBtnConfirm = NPDynamicCast<NPGUIButton>(RecChildByName("Btn_Confirm"));
    // Confirm and revenge each have a picture bound beside the button, so a change to either
    // button's state has to consider both members; back and share have only the button.
    mPicConfirm = NPDynamicCast<NPGUIPicture>(RecChildByName("Pic_Confirm"));
    mBtnRevenge = NPDynamicCast<NPGUIButton>(RecChildByName("Btn_Revenge"));
    mPicRevenge = NPDynamicCast<NPGUIPicture>(RecChildByName("Pic_Revenge"));
    mBtnBack = NPDynamicCast<NPGUIButton>(RecChildByName("Btn_Back"));
    mBtnShare = NPDynamicCast<NPGUIButton>(RecChildByName("Btn_Share"));
    mPanButtons = NPDynamicCast<NPGUIPanel>(RecChildByName("Pan_Buttons"));
    mPanMyProfile = NPDynamicCast<NPGUIPanel>(RecChildByName("Pan_MyProfile"));
    mPanYourProfile = NPDynamicCast<NPGUIPanel>(RecChildByName("Pan_YourProfile"));
    mPicConYourWinLose = NPDynamicCast<NPGUIPictureCondition>(RecChildByName("PicCon_YourWinLose"));
    mPicConModeShow = NPDynamicCast<NPGUIPictureCondition>(RecChildByName("PicCon_ModeShow"));
}
