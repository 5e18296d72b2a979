/*
 * Builds the mailbox page from its layout and ties the layout's named controls to the member
 * pointers that the behaviour class works with. CreateInstance hands the layout path and the
 * Create factory to LoadOrBarePage, and OnLoadChildren then looks the controls up by name.
 */
#include "MailBoxGUIDesign.h"

#include "NPGUIButton.h"
#include "NPGUILabel.h"
#include "NPGUIListBoxCol.h"
#include "NPGUIPanel.h"
#include "NPGUIPictureCondition.h"
#include "NPGUITabPage.h"

NP_IMPLEMENT_RTTI(MailBoxGUIDesign, HalvornGame::GameGUIWinInterface)

NPGUIWindow* MailBoxGUIDesign::CreateInstance() {
    return LoadOrBarePage(kLayoutFile, &Create);
}

void MailBoxGUIDesign::OnLoadChildren(NPGUIEventArgs& args) {
    // The base handler runs first, before any child is looked up by name.
    NPGUIWindow::OnLoadChildren(args);
    mListMail = NPDynamicCast<NPGUIListBoxCol>(RecChildByName("listbox_mail"));
    mListBonus = NPDynamicCast<NPGUIListBoxCol>(RecChildByName("listbox_bonus"));
    mListAct = NPDynamicCast<NPGUIListBoxCol>(RecChildByName("listbox_act"));
    mBtnAllRe = NPDynamicCast<NPGUIButton>(RecChildByName("btn_AllRe"));
    mBtnBack = NPDynamicCast<NPGUIButton>(RecChildByName("btn_Back"));
    mPanReceiveAll = NPDynamicCast<NPGUIPanel>(RecChildByName("pan_receiveAll"));
    mLabNewMailCount = NPDynamicCast<NPGUILabel>(RecChildByName("lab_newMail_count"));
    // The names are lookup keys shared with the layout, this spelling included: renaming one here
    // alone would leave its pointer null and its feature silently missing from the page.
    mLabActivityCount = NPDynamicCast<NPGUILabel>(RecChildByName("lab_Acitity_count"));
    mLabBonusCount = NPDynamicCast<NPGUILabel>(RecChildByName("lab_Bonus_count"));
    mPicItemNormal = NPDynamicCast<NPGUIPictureCondition>(RecChildByName("pic_ItemNormal"));
    mPicItemDown = NPDynamicCast<NPGUIPictureCondition>(RecChildByName("pic_ItemDown"));
    mPanNoMail = NPDynamicCast<NPGUIPanel>(RecChildByName("pan_nomail"));
    mPanNoAct = NPDynamicCast<NPGUIPanel>(RecChildByName("pan_noact"));
    mPanNoBonus = NPDynamicCast<NPGUIPanel>(RecChildByName("pan_nobonus"));
    mPanAniLoading = NPDynamicCast<NPGUIPanel>(RecChildByName("pan_Aniloading"));
    mTabMailbox = NPDynamicCast<NPGUITabPage>(RecChildByName("tab_mailbox"));
    mTabBonus = NPDynamicCast<NPGUITabPage>(RecChildByName("tab_Bonus"));
    mTabAct = NPDynamicCast<NPGUITabPage>(RecChildByName("tab_Act"));
}
