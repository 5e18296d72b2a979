/*
 * Fills the member pointers of the hall page when its layout has loaded. OnLoadChildren lets the
 * base window load its children first, then looks up one control after another by its layout name
 * and casts it to the type the page works with. A name that is absent, or that belongs to a
 * control of another type, gives null, so code that uses these members has to allow for null. Some
 * lookups start from a panel bound a few lines earlier, which makes the order of those lines
 * matter.
 */
#include "HallGUIDesign.h"

#include "NPGUIButton.h"
#include "NPGUILabel.h"
#include "NPGUILabelCondition.h"
#include "NPGUIListBoxCol.h"
#include "NPGUIPanel.h"
#include "NPGUIPicture.h"
#include "NPGUIPictureCondition.h"
#include "NPGUITabPage.h"

NP_IMPLEMENT_RTTI(HallGUIDesign, HalvornGame::GameGUIWinInterface)

namespace {

// Searches by name below the given control and casts the result to T. A null start gives null, so
// a lookup inside a panel that was itself not found ends quietly instead of crashing. A control of
// the wrong type also gives null, just like a missing one.
template <class T> T* HallFind(const NPGUIControl* under, const char* name) {
    return under != nullptr ? NPDynamicCast<T>(under->RecChildByName(name)) : nullptr;
}

} // namespace

void HallGUIDesign::OnLoadChildren(NPGUIEventArgs& args) {
    // Runs before the lookups, since they search the children this page has received.
    NPGUIWindow::OnLoadChildren(args);
    mRankListBox = HallFind<NPGUIListBoxCol>(this, "rankListBox");
    mAdvanceRankListBox = HallFind<NPGUIListBoxCol>(this, "advanceRankListBox");
    mRoleButton = HallFind<NPGUIButton>(this, "RoleButton");
    mMountButton = HallFind<NPGUIButton>(this, "MountButton");
    mPetButton = HallFind<NPGUIButton>(this, "PetButton");
    mSetupButton = HallFind<NPGUIButton>(this, "SetupButton");
    mFeedbackButton = HallFind<NPGUIButton>(this, "FeedbackButton");
    mInviteFriendButton = HallFind<NPGUIButton>(this, "InviteFriendButton");
    // Held as a plain control because the page only hands it to FigureActors::ShowOn, so the
    // lookup accepts whatever control type the layout uses here.
    mRolePic = HallFind<NPGUIControl>(this, "RolePic");
    mMountPic = HallFind<NPGUIControl>(this, "MountPic");
    mPanRolePicArea = HallFind<NPGUIControl>(this, "Pan_RolePicArea");
    mPanMountShow = HallFind<NPGUIControl>(this, "Pan_MountShow");
    mPanPetShow = HallFind<NPGUIControl>(this, "Pan_PetShow");
    mPetPictureCondition = HallFind<NPGUIPictureCondition>(this, "PetPictureCondition");
    mPicLuckyProp = HallFind<NPGUIPictureCondition>(this, "pic_LuckyProp");
    mGamePlayButton = HallFind<NPGUIButton>(this, "GamePlayButton");
    mAdvanceGamePlayButton = HallFind<NPGUIButton>(this, "AdvanceGamePlayButton");
    // The string has to match the layout letter for letter, odd spelling included. A corrected
    // name here alone would leave the button null, with no error to show for it.
    mAdvaceButton = HallFind<NPGUIButton>(this, "AdvaceButton");
    mClassicButton = HallFind<NPGUIButton>(this, "ClassicButton");
    mPicConMode = HallFind<NPGUIPictureCondition>(this, "PicCon_Mode");
    mLabResetRankTime = HallFind<NPGUILabel>(this, "lab_resetRankTime");
    mNewsButton = HallFind<NPGUIButton>(this, "NewsButton");
    mDailyButton = HallFind<NPGUIButton>(this, "DailyButton");
    mBtnAddSwing = HallFind<NPGUIButton>(this, "btn_addswing");
    mLBLuckyCharmText = HallFind<NPGUILabel>(this, "LB_LuckyCharmText");
    mLabNewMailCount = HallFind<NPGUILabel>(this, "lab_newMail_count");
    mLBSButton = HallFind<NPGUIButton>(this, "LBS_button");
    mLBReason = HallFind<NPGUILabel>(this, "LB_Reason");
    mBtnGoSetting = HallFind<NPGUIButton>(this, "Btn_GoSetting");
    mBtnHelp = HallFind<NPGUIButton>(this, "Btn_Help");
    mBtnRetry = HallFind<NPGUIButton>(this, "Btn_Retry");
    mPanelBtnGo = HallFind<NPGUIPanel>(this, "panel_btnGo");
    mPanLBSWarning = HallFind<NPGUIPanel>(this, "Pan_LBSWarning");
    // PW_Main is the name of a body in both location panels, so each search starts from its own
    // panel; from the page it could find the other panel's body. mPanLBSWarning has to be bound
    // before this line.
    mWarningMain = HallFind<NPGUIPanel>(mPanLBSWarning, "PW_Main");
    mBtnClose = HallFind<NPGUIButton>(mPanLBSWarning, "Btn_Close");
    mPanLBSQuery = HallFind<NPGUIPanel>(this, "Pan_LBSQuery");
    // The second PW_Main, found below mPanLBSQuery. Bound to the wrong body, the end of an
    // animation would close the wrong panel.
    mQueryMain = HallFind<NPGUIPanel>(mPanLBSQuery, "PW_Main");
    mBtnCancel = HallFind<NPGUIButton>(this, "Btn_Cancel");
    mBtnConfirm = HallFind<NPGUIButton>(this, "Btn_Confirm");
    mRankResetPanel = HallFind<NPGUIPanel>(this, "rank_reset_panel");
    mTop = HallFind<NPGUIPanel>(this, "Top");
    mBtnBonus = HallFind<NPGUIButton>(this, "btn_Bonus");
    mLabActive = HallFind<NPGUILabel>(this, "lab_Active");
    mPanActive = HallFind<NPGUIPanel>(this, "pan_Active");
    mLabNum = HallFind<NPGUILabel>(this, "lab_Num");
    mLabNumLBSMessage = HallFind<NPGUILabel>(this, "lab_NumLBSMessage");
    mTipsPanel = HallFind<NPGUIPanel>(this, "Tips_Panel");
    mTipsLabel = HallFind<NPGUILabel>(this, "Tips_Label");
    mPVPMainTipsPanel = HallFind<NPGUIPanel>(this, "PVPMainTips_Panel");
    // This and the other match tip lookups that start from mPVPMainTipsPanel give null when that
    // panel is missing, so it has to stay bound first.
    mPVPTipsPanel = HallFind<NPGUIPanel>(mPVPMainTipsPanel, "PVPTips_Panel");
    mLabConMode = HallFind<NPGUILabelCondition>(mPVPMainTipsPanel, "LabCon_Mode");
    mLabPVPName = HallFind<NPGUILabel>(mPVPMainTipsPanel, "Lab_PVPName");
    mPVPWorldTipsPanel = HallFind<NPGUIPanel>(mPVPMainTipsPanel, "PVPWorld_Tips_Panel");
    mLabConMode1 = HallFind<NPGUILabelCondition>(mPVPMainTipsPanel, "LabCon_Mode1");
    mLabConGoleDiamond = HallFind<NPGUILabelCondition>(mPVPMainTipsPanel, "LabCon_GoleDiamond");
    // The two tab pages are kept so that OnEventShow can tell by pointer which ranking has come
    // into view.
    mRankTabPage1 = HallFind<NPGUITabPage>(this, "RankTabPage1");
    mRankTabPage2 = HallFind<NPGUITabPage>(this, "RankTabPage2");
    mPicUnlockAnim = HallFind<NPGUIPicture>(this, "Pic_UnlockAnim");
    mPicLock = HallFind<NPGUIPicture>(this, "Pic_Lock");
    mPicNewMode = HallFind<NPGUIPicture>(this, "Pic_new_Mode");
    mPiccClassic = HallFind<NPGUIPictureCondition>(this, "picc_Classic");
    mPiccAdvance = HallFind<NPGUIPictureCondition>(this, "picc_Advance");
    mLockRankPanel = HallFind<NPGUIPanel>(this, "LockRank_Panel");
    mPicNewRankMode = HallFind<NPGUIPicture>(this, "pic_NewRankMode");
    mNewRolePicture = HallFind<NPGUIPicture>(this, "NewRole_Picture");
    mNewMountPicture = HallFind<NPGUIPicture>(this, "NewMount_Picture");
    mNewPetPicture = HallFind<NPGUIPicture>(this, "NewPet_Picture");
    mPVPButton = HallFind<NPGUIButton>(this, "PVP_Button");
    mPvpPanel = HallFind<NPGUIPanel>(this, "Pvp_Panel");
    mPVPPicture = HallFind<NPGUIPicture>(this, "PVP_Picture");
    mPicRedPoint = HallFind<NPGUIPicture>(this, "Pic_RedPoint");
    mPicPvpArrow = HallFind<NPGUIPicture>(this, "Pic_Pvp_Arrow");
}
