/*
 * Binds the settlement page's controls to members once the layout's children are in. Most lookups
 * search the whole page by name, but a few names occur twice, so those are searched either inside
 * one block or outside it. The blocks pan_BeyondFriends and Share_box therefore have to be bound
 * before the lookups that start from them or leave them out. The behaviour class works with the
 * resulting pointers, which do not own the controls.
 */
#include "ProfileGUIDesign.h"

#include <string>

#include "NPGUIButton.h"
#include "NPGUILabel.h"
#include "NPGUIListBoxRow.h"
#include "NPGUIPanel.h"
#include "NPGUIPicture.h"
#include "NPGUIPictureCondition.h"
#include "NPGUIToggle.h"
#include "NPGUIWindow.h"

NP_IMPLEMENT_RTTI(ProfileGUIDesign, HalvornGame::ParticleGUIInterface)

namespace {

// A null start gives null, so when a block is absent the lookups inside it come out null too
// instead of calling through a null pointer.
template <class T> T* ProfileFind(const NPGUIControl* under, const std::string& name) {
    return under != nullptr ? NPDynamicCast<T>(under->RecChildByName(name)) : nullptr;
}

// The first control of that name below root, depth first, outside the subtree of skip: the page
// has two controls of some names, one of them inside the friends block.
NPGUIControl* ProfileFindOutside(const NPGUIControl* root, const std::string& name, const NPGUIControl* skip) {
    // The root itself is not compared, only what lies below it. A child is tested before its own
    // children, and the first match ends the search.
    for (NPGUIControl* child : root->GetChildren()) {
        // Leaving the child out here also leaves out everything under it. A null skip matches no
        // child, so the whole tree is then searched.
        if (child == skip) {
            continue;
        }
        if (child->GetName() == name) {
            return child;
        }
        if (NPGUIControl* found = ProfileFindOutside(child, name, skip)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

void ProfileGUIDesign::OnLoadChildren(NPGUIEventArgs& args) {
    NPGUIWindow::OnLoadChildren(args);
    // Each string has to equal the control's name in the layout, odd spellings included; a name
    // changed on one side only is no longer found.
    mBeamAnimationLabel = ProfileFind<NPGUILabel>(this, "BeamAnimationLabel");
    mScoreLab = ProfileFind<NPGUILabel>(this, "ScoreLab");
    mFractionLabel = ProfileFind<NPGUILabel>(this, "FractionLabel");
    mBestRecordLab = ProfileFind<NPGUILabel>(this, "BestRecordLab");
    mFriendCoinLab = ProfileFind<NPGUILabel>(this, "FriendCoinLab");
    mRoleAnimCtrl = ProfileFind<NPGUIControl>(this, "RoleAnimCtrl");
    mPetAnimCtrl = ProfileFind<NPGUIControl>(this, "PetAnimCtrl");
    mMountPic = ProfileFind<NPGUIControl>(this, "MountPic");
    mReturnBtn = ProfileFind<NPGUIButton>(this, "ReturnBtn");
    mQuickStartBtn = ProfileFind<NPGUIButton>(this, "QuickStartBtn");
    mListBoxBeyondFriend = ProfileFind<NPGUIListBoxRow>(this, "ListBox_BeyondFriend");
    mSealPicture = ProfileFind<NPGUIPicture>(this, "Seal_Picture");
    mHistoryBestPicture = ProfileFind<NPGUIPicture>(this, "History_Best_Picture");
    mLevelPicture = ProfileFind<NPGUIPictureCondition>(this, "Level_Picture");
    mConfrimPanel = ProfileFind<NPGUIPanel>(this, "ConfrimPanel");
    mMainPanel = ProfileFind<NPGUIPanel>(this, "MainPanel");
    mPanShare = ProfileFind<NPGUIPanel>(this, "Pan_Share");
    mPanShareto = ProfileFind<NPGUIPanel>(this, "Pan_Shareto");
    mBtnConfirm = ProfileFind<NPGUIButton>(this, "btn_confirm");
    mBtnShare = ProfileFind<NPGUIButton>(this, "btn_share");
    mPiccShare = ProfileFind<NPGUIPictureCondition>(this, "picc_share");
    // A different control from ReturnBtn above, despite the similar name; each has its own member.
    mReturnButton = ProfileFind<NPGUIButton>(this, "ReturnButton");
    for (int i = 0; i < kFirePoints; ++i) {
        // The names count from 1 and the array from 0: index 0 holds fire1 and index 2 holds
        // fire3.
        mFire[i] = ProfileFind<NPGUIControl>(this, "fire" + std::to_string(i + 1));
    }
    mPanAchigotit = ProfileFind<NPGUIPanel>(this, "pan_Achigotit");
    mPicAchieve = ProfileFind<NPGUIPicture>(this, "pic_Achieve");
    mLabAchieTitle = ProfileFind<NPGUILabel>(this, "lab_AchieTitle");
    mLabAchieText = ProfileFind<NPGUILabel>(this, "lab_AchieText");
    mPanOstrell = ProfileFind<NPGUIPanel>(this, "pan_Ostrell");
    mBtnOstrellFriend = ProfileFind<NPGUIButton>(this, "btn_OstrellFriend");
    mBtnOstrellZone = ProfileFind<NPGUIButton>(this, "btn_OstrellZone");
    mPanOstrellZone = ProfileFind<NPGUIPanel>(this, "pan_OstrellZone");
    mPanOstrellZoneUn = ProfileFind<NPGUIPanel>(this, "pan_OstrellZoneUn");
    mPanZimo = ProfileFind<NPGUIPanel>(this, "pan_Zimo");
    mPanVistra = ProfileFind<NPGUIPanel>(this, "pan_Vistra");
    mPanVistraUn = ProfileFind<NPGUIPanel>(this, "pan_VistraUn");
    mBtnZimoFriend = ProfileFind<NPGUIButton>(this, "btn_ZimoFriend");
    mBtnVistra = ProfileFind<NPGUIButton>(this, "btn_Vistra");
    mCameraTakeLabel = ProfileFind<NPGUIPicture>(this, "cameraTakeLabel");
    mPanLogo = ProfileFind<NPGUIPanel>(this, "pan_Logo");
    mPicClip = ProfileFind<NPGUIPicture>(this, "pic_Clip");
    mLabUsername = ProfileFind<NPGUILabel>(this, "lab_username");
    mPanBeyondFriends = ProfileFind<NPGUIPanel>(this, "pan_BeyondFriends");
    // Searched from the block rather than from the page, so a control of the same name elsewhere
    // cannot be taken. This needs mPanBeyondFriends, bound just before.
    mBeyondCoinPanel = ProfileFind<NPGUIPanel>(mPanBeyondFriends, "Coin_Panel");
    mBeyondFriendsPanel = ProfileFind<NPGUIPanel>(mPanBeyondFriends, "Friends_Panel");
    mFriendNumberLab = ProfileFind<NPGUILabel>(mPanBeyondFriends, "FriendNumberLab");
    mSettlementAccounts = ProfileFind<NPGUIPanel>(this, "SettlementAccounts");
    mLblPercent = ProfileFind<NPGUILabel>(this, "lbl_percent");
    mPicMoneylogo = ProfileFind<NPGUIPicture>(this, "pic_Moneylogo");
    mLabelcPercentVIP = ProfileFind<NPGUILabel>(this, "labelc_percentVIP");
    mPiccViplogo = ProfileFind<NPGUIPictureCondition>(this, "picc_viplogo");
    mShareBox = ProfileFind<NPGUIPanel>(this, "Share_box");
    // The share box has its own RecordLab and DistanceLab; starting from mShareBox picks these and
    // not the score box's pair.
    mShareRecordLab = ProfileFind<NPGUILabel>(mShareBox, "RecordLab");
    mShareDistanceLab = ProfileFind<NPGUILabel>(mShareBox, "DistanceLab");
    mEntireBox = ProfileFind<NPGUIPanel>(this, "Entire_box");
    // The counting labels are those of the normal layout's score box.
    mRecordLab = NPDynamicCast<NPGUILabel>(ProfileFindOutside(this, "RecordLab", mShareBox));
    // When the walk reaches Share_box it passes over that whole subtree, so the DistanceLab found
    // is the one outside it, wherever the two stand in the child order.
    mDistanceLab = NPDynamicCast<NPGUILabel>(ProfileFindOutside(this, "DistanceLab", mShareBox));
    mChooseToggle = ProfileFind<NPGUIToggle>(this, "Choose_Toggle");
    mDummyFriendHeadsPosition = ProfileFind<NPGUIControl>(this, "Dummy_FriendHeadsPosition");
    mFriendsNLabel = ProfileFind<NPGUILabel>(this, "FriendsN_Label");
    // The counterpart of mBeyondFriendsPanel: the same name, but taken from outside
    // pan_BeyondFriends.
    mFriendsPanel = NPDynamicCast<NPGUIPanel>(ProfileFindOutside(this, "Friends_Panel", mPanBeyondFriends));
    mModePictureCondition = ProfileFind<NPGUIPictureCondition>(this, "Mode_PictureCondition");
    mPicShareGameMode = ProfileFind<NPGUIPictureCondition>(this, "pic_sharegamemode");
    mPanBackground = ProfileFind<NPGUIPanel>(this, "pan_Background");
    mPanShareBack = ProfileFind<NPGUIPanel>(this, "pan_ShareBack");
    // Comes after the lookups because the label serving as the anchor has to be bound first.
    SetAnchor(mBeamAnimationLabel);
}
