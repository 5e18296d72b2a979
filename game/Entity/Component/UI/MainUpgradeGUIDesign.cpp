/*
 * Ties the level-up layout to the member pointers that the behaviour class works with. When the
 * layout's children are loaded, each control is looked up by name and cast to the type of its
 * member. The main board is then registered as the panel to animate, which has to follow its
 * lookup. No game data is read here.
 */
#include "MainUpgradeGUIDesign.h"

#include "NPGUIButton.h"
#include "NPGUILabel.h"
#include "NPGUIPanel.h"
#include "NPGUIPicture.h"
#include "NPGUIPictureCondition.h"
#include "NPGUIProgressBar.h"

#include <type_traits>

NP_IMPLEMENT_RTTI(MainUpgradeGUIDesign, HalvornGame::DirectlyPopupGUIInterface)

NPGUIWindow* MainUpgradeGUIDesign::CreateInstance() {
    // Create returns the behaviour class, so the page built from the layout already has its full
    // behaviour.
    return LoadOrBarePage(kLayoutFile, &Create);
}

void MainUpgradeGUIDesign::OnLoadChildren(NPGUIEventArgs& args) {
    NPGUIWindow::OnLoadChildren(args);
    // The target type is taken from the member itself, so a control found under the right name but
    // of another class also ends as null. Users of these members therefore test them first.
    const auto bind = [this](auto*& member, const char* name) {
        member = NPDynamicCast<std::remove_pointer_t<std::remove_reference_t<decltype(member)>>>(
            RecChildByName(name));
    };
    bind(mMainBoard, "MainBoard");
    bind(mPanUpdateInfo, "Pan_UpdateInfo");
    bind(mPanLVNormal, "pan_LVNormal");
    bind(mPanLVMax, "pan_LVMax");
    bind(mPanAbility, "Pan_Ability");
    bind(mBtnClosed, "Btn_Closed");
    bind(mBtnUpgrade, "Btn_Upgrade");
    bind(mLabLevel, "lab_Level");
    bind(mLabName, "lab_Name");
    bind(mLabIntro, "lab_Intro");
    // One row per run parameter: value label, progress bar, full mark. The row index is also the
    // index into UpgradeFigures::params, so the rows must keep that order; row 2, for example, has
    // to stay fly-star.
    static constexpr const char* kRows[kParamCount][3] = {
        {"lab_Magnet", "PB_Magnet", "PicMax_Magnet"},
        {"lab_Invincible", "PB_Invincible", "PicMax_Invincible"},
        {"lab_FlyStar", "PB_FlyStar", "PicMax_FlyStar"},
        {"lab_Sprint", "PB_Sprint", "PicMax_Sprint"},
        {"lab_Ladder", "PB_Ladder", "PicMax_Ladder"},
    };
    for (int32_t i = 0; i < kParamCount; ++i) {
        bind(mLabParams[i], kRows[i][0]);
        bind(mBars[i], kRows[i][1]);
        bind(mPicMax[i], kRows[i][2]);
    }
    bind(mLabMoney, "lab_money");
    bind(mLabScore, "lab_Score");
    bind(mLabNextCoin, "lab_NextCoin");
    bind(mLabNextScore, "lab_NextScore");
    bind(mLabNextParam1, "lab_NextParam1");
    bind(mLabNextParam2, "lab_NextParam2");
    bind(mLabNexttipsCoin, "lab_NexttipsCoin");
    bind(mLabNexttipsScore, "lab_NexttipsScore");
    bind(mLabNexttipsParam1, "lab_NexttipsParam1");
    bind(mLabNexttipsParam2, "lab_NexttipsParam2");
    bind(mLabUpgradePrice, "LB_UpgradePrice");
    bind(mLabMReach, "lab_MReach");
    bind(mLabCD, "CD_Label");
    bind(mLabCDTime, "CDtime_Label");
    bind(mLabEffective, "Effective_Label");
    bind(mLabEffectiveTime, "Effectivetime_Label");
    bind(mRolePic, "RolePic");
    bind(mMountPic, "MountPic");
    // The effects are kept as plain controls, so they need no cast.
    mEffect1 = RecChildByName("LvUP_Effect1");
    mEffect2 = RecChildByName("LvUP_Effect2");
    bind(mPricePicture, "Price_PictureCondition");
    BindAnimRootPanel(mMainBoard);
}
