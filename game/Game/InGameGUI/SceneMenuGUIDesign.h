#pragma once

#include "GameGUIWinInterface.h"

class NPGUIButton;
class NPGUIControl;
class NPGUILabel;
class NPGUIPanel;
class NPGUIPicture;
class NPGUIPictureCondition;
class NPGUIProgressBar;
class NPGUIRemotePicture;
class NPGUIToggle;

// The running display's looks: the controls of its layout, bound by name. A control the layout
// lacks, or one of another class, stays null. A design class is only ever built as its behaviour
// class, which defines Create.
class SceneMenuGUIDesign : public HalvornGame::GameGUIWinInterface {
public:
    NP_DECLARE_RTTI

    static constexpr const char* kLayoutFile = "Layout/InGame_new_3.npLayout";
    // The power-up icon slots; 4 and 5 have no control.
    static constexpr int kSpecialPropSlots = 7;

    // Adds the page from its layout to the desktop.
    static NPGUIWindow* CreateInstance();
    static NPGUIWindow* Create();

    void OnLoadChildren(NPGUIEventArgs& args) override;

protected:
    SceneMenuGUIDesign() = default;

    NPGUIButton* mPauseBtn = nullptr;
    NPGUILabel* mMileScoreLabel = nullptr;
    NPGUILabel* mScoreNumLabel = nullptr;
    NPGUILabel* mScoreLabel = nullptr;
    NPGUIPanel* mBonusPanel = nullptr;
    NPGUILabel* mBonusNumLabel = nullptr;
    NPGUILabel* mBonusMultipleLabel = nullptr;
    NPGUILabel* mCollectedStarLabel = nullptr;
    NPGUIProgressBar* mProgressBar = nullptr;
    NPGUIPanel* mFeverTimePanel = nullptr;
    NPGUIPanel* mSpeedupPanel = nullptr;
    // Slots 0..6; 4 and 5 stay null.
    NPGUILabel* mSpecialProps[kSpecialPropSlots] = {};
    NPGUIPanel* mComboPanel = nullptr;
    NPGUILabel* mComboNumLabel = nullptr;
    NPGUILabel* mTapHint = nullptr;
    NPGUIPictureCondition* mGradePictureCondition = nullptr;
    NPGUIPanel* mLevelInformationPanel = nullptr;
    NPGUILabel* mPlayerLevelLabel = nullptr;
    NPGUILabel* mRatingScoreLabel = nullptr;
    NPGUILabel* mLevelCoinLabel = nullptr;
    NPGUIToggle* mTGJump = nullptr;
    NPGUIToggle* mTGSlide = nullptr;
    NPGUIPanel* mPanReborn = nullptr;
    NPGUIPicture* mSplashBG = nullptr;
    NPGUIButton* mBtnSkip = nullptr;
    NPGUIButton* mBtnRBOK = nullptr;
    NPGUIPictureCondition* mPicConCost = nullptr;
    NPGUIPictureCondition* mPicConBtnCost = nullptr;
    NPGUILabel* mLBRebornCost = nullptr;
    NPGUIProgressBar* mPBTimeTick = nullptr;
    NPGUIPicture* mPicTTBG = nullptr;
    NPGUIPanel* mShenpanPanel = nullptr;
    NPGUIPanel* mItemeffectivePanel = nullptr;
    NPGUIPictureCondition* mIteneffectivePictureCondition = nullptr;
    NPGUILabel* mItemeffectiveLabel = nullptr;
    NPGUIPicture* mLoliPicture = nullptr;
    NPGUIPanel* mCDPanel = nullptr;
    NPGUILabel* mTimeLabel = nullptr;
    NPGUIPictureCondition* mIconPictureCondition = nullptr;
    NPGUIPicture* mCDProgressPicture = nullptr;
    NPGUIControl* mCDAnim = nullptr;
    NPGUIControl* mSwitchAnim = nullptr;
    NPGUIPicture* mPicBonusbox = nullptr;
    NPGUIPanel* mBlackHolePanel = nullptr;
    NPGUIPicture* mLightPicture = nullptr;
    NPGUIProgressBar* mSkillProgressBar = nullptr;
    NPGUIRemotePicture* mRemPicAvatar = nullptr;
    NPGUIPicture* mPicCover = nullptr;
};
