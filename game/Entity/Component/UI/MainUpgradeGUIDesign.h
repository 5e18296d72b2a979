#pragma once

#include "DirectlyPopupGUIInterface.h"
#include "UpgradeFigures.h"

class NPGUIButton;
class NPGUILabel;
class NPGUIPanel;
class NPGUIPicture;
class NPGUIPictureCondition;
class NPGUIProgressBar;

// The level-up dialog's looks: its layout, the board it pops up with and the controls its
// behaviour reaches by name. A control the layout lacks stays null. A design class is only ever
// built as its behaviour class, which defines Create.
class MainUpgradeGUIDesign : public HalvornGame::DirectlyPopupGUIInterface {
public:
    NP_DECLARE_RTTI

    static constexpr const char* kLayoutFile = "Layout/LevelUP.npLayout";
    static constexpr int32_t kParamCount = HalvornGame::UpgradeFigures::kParamCount;

    // Adds the page from its layout to the desktop (bare when the content lacks it).
    static NPGUIWindow* CreateInstance();
    static NPGUIWindow* Create();

    void OnLoadChildren(NPGUIEventArgs& args) override;

protected:
    MainUpgradeGUIDesign() = default;

    NPGUIPanel* mMainBoard = nullptr;
    NPGUIPanel* mPanUpdateInfo = nullptr;
    NPGUIPanel* mPanLVNormal = nullptr;
    NPGUIPanel* mPanLVMax = nullptr;
    NPGUIPanel* mPanAbility = nullptr;
    NPGUIButton* mBtnClosed = nullptr;
    NPGUIButton* mBtnUpgrade = nullptr;
    NPGUILabel* mLabLevel = nullptr;
    NPGUILabel* mLabName = nullptr;
    NPGUILabel* mLabIntro = nullptr;
    // The run parameters in UpgradeFigures order: magnet, invincible, fly-star, sprint, ladder.
    NPGUILabel* mLabParams[kParamCount] = {};
    NPGUIProgressBar* mBars[kParamCount] = {};
    NPGUIPicture* mPicMax[kParamCount] = {};
    NPGUILabel* mLabMoney = nullptr;
    NPGUILabel* mLabScore = nullptr;
    NPGUILabel* mLabNextCoin = nullptr;
    NPGUILabel* mLabNextScore = nullptr;
    NPGUILabel* mLabNextParam1 = nullptr;
    NPGUILabel* mLabNextParam2 = nullptr;
    NPGUILabel* mLabNexttipsCoin = nullptr;
    NPGUILabel* mLabNexttipsScore = nullptr;
    NPGUILabel* mLabNexttipsParam1 = nullptr;
    NPGUILabel* mLabNexttipsParam2 = nullptr;
    NPGUILabel* mLabUpgradePrice = nullptr;
    NPGUILabel* mLabMReach = nullptr;
    NPGUILabel* mLabCD = nullptr;
    NPGUILabel* mLabCDTime = nullptr;
    NPGUILabel* mLabEffective = nullptr;
    NPGUILabel* mLabEffectiveTime = nullptr;
    NPGUIPicture* mRolePic = nullptr;
    NPGUIPicture* mMountPic = nullptr;
    NPGUIControl* mEffect1 = nullptr;
    NPGUIControl* mEffect2 = nullptr;
    NPGUIPictureCondition* mPricePicture = nullptr;
};
