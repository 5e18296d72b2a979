/*
 * Declares the hall page's control members and the two functions that create the page, leaving its
 * behaviour to a derived class. The members start as null and are filled by OnLoadChildren, so
 * they are of use only after the layout has loaded. They are protected, which lets the behaviour
 * class read them directly while other code has to go through its methods.
 */
#pragma once

#include "GameGUIWinInterface.h"

class NPGUIButton;
class NPGUIControl;
class NPGUILabel;
class NPGUILabelCondition;
class NPGUIListBoxCol;
class NPGUIPanel;
class NPGUIPicture;
class NPGUIPictureCondition;
class NPGUITabPage;

// The hall's looks: the controls of its layout, bound by name. A control the layout lacks stays
// null. A design class is only ever built as its behaviour class, which defines Create.
class HallGUIDesign : public HalvornGame::GameGUIWinInterface {
public:
    NP_DECLARE_RTTI

    static constexpr const char* kLayoutFile = "Layout/TopWindow_new_3.npLayout";

    // Adds the page from its layout to the desktop.
    static NPGUIWindow* CreateInstance();
    // Handed to the layout loader as the function that builds the page object. It returns the base
    // window type, so callers need not know the behaviour class.
    static NPGUIWindow* Create();

    // An override has to call this version before it touches a control member, because the
    // pointers are set here.
    void OnLoadChildren(NPGUIEventArgs& args) override;

protected:
    // Protected, so code outside the class family cannot build a design without its behaviour.
    HallGUIDesign() = default;

    // The rankings of the two game modes, classic first.
    NPGUIListBoxCol* mRankListBox = nullptr;
    NPGUIListBoxCol* mAdvanceRankListBox = nullptr;

    // The control members are plain pointers into the page's control tree. This class does not
    // delete them, and they must not be used once the tree is gone.
    NPGUIButton* mRoleButton = nullptr;
    NPGUIButton* mMountButton = nullptr;
    NPGUIButton* mPetButton = nullptr;
    NPGUIButton* mSetupButton = nullptr;
    NPGUIButton* mFeedbackButton = nullptr;
    NPGUIButton* mInviteFriendButton = nullptr;
    // The figure previews and the touch areas need nothing beyond the common control type, so they
    // are not tied to a picture or panel class.
    NPGUIControl* mRolePic = nullptr;
    NPGUIControl* mMountPic = nullptr;
    NPGUIControl* mPanRolePicArea = nullptr;
    NPGUIControl* mPanMountShow = nullptr;
    NPGUIControl* mPanPetShow = nullptr;
    NPGUIPictureCondition* mPetPictureCondition = nullptr;
    NPGUIPictureCondition* mPicLuckyProp = nullptr;
    NPGUIButton* mGamePlayButton = nullptr;
    NPGUIButton* mAdvanceGamePlayButton = nullptr;
    NPGUIButton* mAdvaceButton = nullptr;
    NPGUIButton* mClassicButton = nullptr;
    // Shows one of several pictures, chosen by index; the page passes the selected game mode as
    // that index.
    NPGUIPictureCondition* mPicConMode = nullptr;
    NPGUILabel* mLabResetRankTime = nullptr;
    NPGUIButton* mNewsButton = nullptr;
    NPGUIButton* mDailyButton = nullptr;
    NPGUIButton* mBtnAddSwing = nullptr;
    NPGUILabel* mLBLuckyCharmText = nullptr;
    NPGUILabel* mLabNewMailCount = nullptr;
    NPGUIButton* mLBSButton = nullptr;
    NPGUILabel* mLBReason = nullptr;
    NPGUIButton* mBtnGoSetting = nullptr;
    NPGUIButton* mBtnHelp = nullptr;
    NPGUIButton* mBtnRetry = nullptr;
    NPGUIPanel* mPanelBtnGo = nullptr;
    // The location failure panel and the consent panel, each with its animated body.
    NPGUIPanel* mPanLBSWarning = nullptr;
    // The body carries the show and hide animation while the panel around it is switched at once.
    // When the body's hide ends, the panel has to be hidden too.
    NPGUIPanel* mWarningMain = nullptr;
    NPGUIButton* mBtnClose = nullptr;
    NPGUIPanel* mPanLBSQuery = nullptr;
    NPGUIPanel* mQueryMain = nullptr;
    NPGUIButton* mBtnCancel = nullptr;
    NPGUIButton* mBtnConfirm = nullptr;
    NPGUIPanel* mRankResetPanel = nullptr;
    NPGUIPanel* mTop = nullptr;
    NPGUIButton* mBtnBonus = nullptr;
    NPGUILabel* mLabActive = nullptr;
    NPGUIPanel* mPanActive = nullptr;
    NPGUILabel* mLabNum = nullptr;
    NPGUILabel* mLabNumLBSMessage = nullptr;
    NPGUIPanel* mTipsPanel = nullptr;
    NPGUILabel* mTipsLabel = nullptr;
    NPGUIPanel* mPVPMainTipsPanel = nullptr;
    NPGUIPanel* mPVPTipsPanel = nullptr;
    // Picks its text by the selected mode for a match of kind 1; mLabConMode1 does the same for
    // kind 2.
    NPGUILabelCondition* mLabConMode = nullptr;
    NPGUILabel* mLabPVPName = nullptr;
    NPGUIPanel* mPVPWorldTipsPanel = nullptr;
    NPGUILabelCondition* mLabConMode1 = nullptr;
    NPGUILabelCondition* mLabConGoleDiamond = nullptr;
    // Showing a tab page selects the ranking that the shared reset countdown belongs to.
    NPGUITabPage* mRankTabPage1 = nullptr;
    NPGUITabPage* mRankTabPage2 = nullptr;
    NPGUIPicture* mPicUnlockAnim = nullptr;
    NPGUIPicture* mPicLock = nullptr;
    NPGUIPicture* mPicNewMode = nullptr;
    // The two tab pictures are set as a pair: index 0 on the tab in view and 1 on the other.
    NPGUIPictureCondition* mPiccClassic = nullptr;
    NPGUIPictureCondition* mPiccAdvance = nullptr;
    NPGUIPanel* mLockRankPanel = nullptr;
    NPGUIPicture* mPicNewRankMode = nullptr;
    NPGUIPicture* mNewRolePicture = nullptr;
    NPGUIPicture* mNewMountPicture = nullptr;
    NPGUIPicture* mNewPetPicture = nullptr;
    NPGUIButton* mPVPButton = nullptr;
    NPGUIPanel* mPvpPanel = nullptr;
    NPGUIPicture* mPVPPicture = nullptr;
    NPGUIPicture* mPicRedPoint = nullptr;
    NPGUIPicture* mPicPvpArrow = nullptr;
};
