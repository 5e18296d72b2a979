/*
 * Ties the daily report's members to the controls of its layout. Once the window has loaded its
 * children, each control is looked up by name and kept for the behaviour class. A name that is
 * missing, or that belongs to a control of another class, leaves null, so code using these members
 * must test them first.
 */
#include "DailyReportGUIDesign.h"

#include "NPGUIButton.h"
#include "NPGUILabel.h"
#include "NPGUIPanel.h"
#include "NPGUIPicture.h"
#include "NPGUIPictureCondition.h"
#include "NPGUIRemotePicture.h"
#include "NPGUIRichText.h"

NP_IMPLEMENT_RTTI(DailyReportGUIDesign, HalvornGame::GameGUIWinInterface)

NPGUIWindow* DailyReportGUIDesign::CreateInstance() {
    // Can give a page without its layout, which the owner component detects with IsBare before
    // showing it.
    return LoadOrBarePage(kLayoutFile, &Create);
}

void DailyReportGUIDesign::OnLoadChildren(NPGUIEventArgs& args) {
    NPGUIWindow::OnLoadChildren(args);
    mTargets.Bind(this);
    mPanDaily = NPDynamicCast<NPGUIPanel>(RecChildByName("Pan_Daily"));
    mLabDate = NPDynamicCast<NPGUILabel>(RecChildByName("Lab_Date"));
    mHeadLineAvatar = NPDynamicCast<NPGUIRemotePicture>(RecChildByName("Pic_HeadLine_Avatar"));
    mHeadLineGender = NPDynamicCast<NPGUIPictureCondition>(RecChildByName("PicCon_Gender1"));
    mHeadLineName = NPDynamicCast<NPGUILabel>(RecChildByName("Lab_HeadLine_Name"));
    mPanNews1 = NPDynamicCast<NPGUIPanel>(RecChildByName("Pan_News1"));
    mHeadLineNews = NPDynamicCast<NPGUILabel>(RecChildByName("Lab_HeadLine_NewsMSG1"));
    mPanGossip1 = NPDynamicCast<NPGUIPanel>(RecChildByName("Pan_Gossip1"));
    mHeadLineGossip = NPDynamicCast<NPGUILabel>(RecChildByName("Lab_HeadLine_GossipMSG1"));
    mPanNews2 = NPDynamicCast<NPGUIPanel>(RecChildByName("Pan_News2"));
    mNewsText = NPDynamicCast<NPGUIRichText>(RecChildByName("RText_News_MSG2"));
    mNewsAvatar = NPDynamicCast<NPGUIRemotePicture>(RecChildByName("RemPic_News_Avatar"));
    // Serves as a ruler: the friend's name is trimmed in it before going into the rich text.
    mNameTemp = NPDynamicCast<NPGUILabel>(RecChildByName("Lab_Name_Temp"));
    mPanGossip2 = NPDynamicCast<NPGUIPanel>(RecChildByName("Pan_Gossip2"));
    mNewsGossip = NPDynamicCast<NPGUILabel>(RecChildByName("Lab_News_GossipMSG2"));
    mPanMsg3 = NPDynamicCast<NPGUIPanel>(RecChildByName("Pan_MSG3"));
    mGossip3 = NPDynamicCast<NPGUILabel>(RecChildByName("Lab_Gossop_MSG3"));
    mPanButtons = NPDynamicCast<NPGUIPanel>(RecChildByName("Pan_Buttons"));
    mBtnConfirm = NPDynamicCast<NPGUIButton>(RecChildByName("Btn_Confirm"));
    mBtnShare = NPDynamicCast<NPGUIButton>(RecChildByName("Btn_Share"));
    // No cast, since only its position is read, as the card's place during sharing.
    mPicPosition = RecChildByName("Pic_Position");
}
