/*
 * Binds the controls of the friend match page to members by their layout names. The panels and
 * tabs are looked up first, because the scroll hints are then searched for inside them; a missing
 * control, or one of another type, leaves its member null.
 */
#include "PVPRankGUIDesign.h"

#include "NPGUIButton.h"
#include "NPGUILabel.h"
#include "NPGUIListBoxCol.h"
#include "NPGUIPanel.h"
#include "NPGUIPicture.h"
#include "NPGUITabPage.h"

NP_IMPLEMENT_RTTI(PVPRankGUIDesign, HalvornGame::GameGUIWinInterface)

NPGUIWindow* PVPRankGUIDesign::CreateInstance() {
    return LoadOrBarePage(kLayoutFile, &Create);
}

void PVPRankGUIDesign::OnLoadChildren(NPGUIEventArgs& args) {
    NPGUIWindow::OnLoadChildren(args);
    // These strings must match the layout's control names letter for letter, odd spellings
    // included.
    mPanFriendList = NPDynamicCast<NPGUIPanel>(RecChildByName("Pan_FreindList"));
    mPanChallengeList = NPDynamicCast<NPGUIPanel>(RecChildByName("Pan_Challengelist"));
    mBtnChallengeList = NPDynamicCast<NPGUIButton>(RecChildByName("Btn_Challengelist"));
    mBtnBack = NPDynamicCast<NPGUIButton>(RecChildByName("Btn_Back"));
    mBtnClose = NPDynamicCast<NPGUIButton>(RecChildByName("Btn_Close"));
    mRankList = NPDynamicCast<NPGUIListBoxCol>(RecChildByName("list_PvpRank"));
    mOriginList = NPDynamicCast<NPGUIListBoxCol>(RecChildByName("OriginPvpListBox"));
    mAcceptList = NPDynamicCast<NPGUIListBoxCol>(RecChildByName("AcceptPvpListBox"));
    // The numbers run against the order of use: tab 2 and Lab_Nobody2 belong to the sent
    // challenges, tab 1 and Lab_Nobody1 to the received ones.
    mTabSent = NPDynamicCast<NPGUITabPage>(RecChildByName("PVPlist_TabPage2"));
    mTabReceived = NPDynamicCast<NPGUITabPage>(RecChildByName("PVPlist_TabPage1"));
    mNewArrive = NPDynamicCast<NPGUIPicture>(RecChildByName("Newarrive_Picture"));
    // Each list's scroll hints are found within the list's own panel or tab: the names repeat.
    auto hint = [](NPGUIControl* in, const char* name) {
        // A missing panel or tab gives a null hint instead of a search through the whole page.
        return in != nullptr ? NPDynamicCast<NPGUIButton>(in->RecChildByName(name)) : nullptr;
    };
    mRankUp = hint(mPanFriendList, "Up_Button");
    mRankDown = hint(mPanFriendList, "Down_Button");
    mSentUp = hint(mTabSent, "Up_Button");
    mSentDown = hint(mTabSent, "Down_Button");
    mReceivedUp = hint(mTabReceived, "Up_Button");
    mReceivedDown = hint(mTabReceived, "Down_Button");
    mLabNobody2 = NPDynamicCast<NPGUILabel>(RecChildByName("Lab_Nobody2"));
    mLabNobody1 = NPDynamicCast<NPGUILabel>(RecChildByName("Lab_Nobody1"));
}
