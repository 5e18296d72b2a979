#pragma once

#include "ParticleGUIInterface.h"

class NPGUIButton;
class NPGUIControl;
class NPGUILabel;
class NPGUIListBoxRow;
class NPGUIPanel;
class NPGUIPicture;
class NPGUIPictureCondition;
class NPGUIToggle;

// The run settlement page's looks: its layout and its controls, bound by name once loaded; the
// mark effect plays behind BeamAnimationLabel.
// A design class is only ever built as its behaviour class, which defines CreateInstance and Create.
class ProfileGUIDesign : public HalvornGame::ParticleGUIInterface {
public:
    NP_DECLARE_RTTI

    static constexpr const char* kLayoutFile = "Layout/GameSettle_new_3.npLayout";
    static constexpr int kFirePoints = 3;

    // Adds the page from its layout to the desktop.
    static NPGUIWindow* CreateInstance();
    static NPGUIWindow* Create();

    void OnLoadChildren(NPGUIEventArgs& args) override;

protected:
    ProfileGUIDesign() = default;

    NPGUILabel* mBeamAnimationLabel = nullptr;
    NPGUILabel* mScoreLab = nullptr;
    NPGUILabel* mFractionLabel = nullptr;
    NPGUILabel* mDistanceLab = nullptr;
    NPGUILabel* mRecordLab = nullptr;
    NPGUILabel* mBestRecordLab = nullptr;
    NPGUILabel* mFriendCoinLab = nullptr;
    NPGUIControl* mRoleAnimCtrl = nullptr;
    NPGUIControl* mPetAnimCtrl = nullptr;
    NPGUIControl* mMountPic = nullptr;
    NPGUIButton* mReturnBtn = nullptr;
    NPGUIButton* mQuickStartBtn = nullptr;
    NPGUIListBoxRow* mListBoxBeyondFriend = nullptr;
    NPGUIPicture* mSealPicture = nullptr;
    NPGUIPicture* mHistoryBestPicture = nullptr;
    NPGUIPictureCondition* mLevelPicture = nullptr;
    NPGUIPanel* mConfrimPanel = nullptr;
    NPGUIPanel* mMainPanel = nullptr;
    NPGUIPanel* mPanShare = nullptr;
    NPGUIPanel* mPanShareto = nullptr;
    NPGUIButton* mBtnConfirm = nullptr;
    NPGUIButton* mBtnShare = nullptr;
    NPGUIPictureCondition* mPiccShare = nullptr;
    NPGUIButton* mReturnButton = nullptr;
    NPGUIControl* mFire[kFirePoints] = {};
    NPGUIPanel* mPanAchigotit = nullptr;
    NPGUIPicture* mPicAchieve = nullptr;
    NPGUILabel* mLabAchieTitle = nullptr;
    NPGUILabel* mLabAchieText = nullptr;
    NPGUIPanel* mPanOstrell = nullptr;
    NPGUIButton* mBtnOstrellFriend = nullptr;
    NPGUIButton* mBtnOstrellZone = nullptr;
    NPGUIPanel* mPanOstrellZone = nullptr;
    NPGUIPanel* mPanOstrellZoneUn = nullptr;
    NPGUIPanel* mPanZimo = nullptr;
    NPGUIPanel* mPanVistra = nullptr;
    NPGUIPanel* mPanVistraUn = nullptr;
    NPGUIButton* mBtnZimoFriend = nullptr;
    NPGUIButton* mBtnVistra = nullptr;
    NPGUIPicture* mCameraTakeLabel = nullptr;
    NPGUIPanel* mPanLogo = nullptr;
    NPGUIPicture* mPicClip = nullptr;
    NPGUILabel* mLabUsername = nullptr;
    NPGUIPanel* mPanBeyondFriends = nullptr;
    NPGUIPanel* mBeyondCoinPanel = nullptr;    // Coin_Panel under pan_BeyondFriends
    NPGUIPanel* mBeyondFriendsPanel = nullptr; // Friends_Panel under pan_BeyondFriends
    NPGUILabel* mFriendNumberLab = nullptr;    // under pan_BeyondFriends
    NPGUIPanel* mSettlementAccounts = nullptr;
    NPGUILabel* mLblPercent = nullptr;
    NPGUIPicture* mPicMoneylogo = nullptr;
    NPGUILabel* mLabelcPercentVIP = nullptr;
    NPGUIPictureCondition* mPiccViplogo = nullptr;
    NPGUIPanel* mShareBox = nullptr;
    NPGUILabel* mShareRecordLab = nullptr;   // RecordLab under Share_box
    NPGUILabel* mShareDistanceLab = nullptr; // DistanceLab under Share_box
    NPGUIPanel* mEntireBox = nullptr;
    NPGUIToggle* mChooseToggle = nullptr;
    NPGUIControl* mDummyFriendHeadsPosition = nullptr;
    NPGUILabel* mFriendsNLabel = nullptr;
    NPGUIPanel* mFriendsPanel = nullptr;
    NPGUIPictureCondition* mModePictureCondition = nullptr;
    NPGUIPictureCondition* mPicShareGameMode = nullptr;
    // Bound without behaviour: the backdrops of the results and of the share targets.
    NPGUIPanel* mPanBackground = nullptr;
    NPGUIPanel* mPanShareBack = nullptr;
};
