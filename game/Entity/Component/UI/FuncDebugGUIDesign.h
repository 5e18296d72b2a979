#pragma once

#include <cstdint>

#include "GameGUIWinInterface.h"

class NPGUIButton;
class NPGUICheckBox;
class NPGUIEditBox;
class NPGUILabel;
class NPGUIPanel;
class NPGUIRadioBox;
class NPGUIToggle;

// The debug start page's looks: its layout and the controls its behaviour reaches by name. A
// control the layout lacks stays null. A design class is only ever built as its behaviour class,
// which defines Create.
class FuncDebugGUIDesign : public HalvornGame::GameGUIWinInterface {
public:
    NP_DECLARE_RTTI

    static constexpr const char* kLayoutFile = "Layout/Function_debug_page.npLayout";
    static constexpr int32_t kRoleCount = 9;
    static constexpr int32_t kMountCount = 8;
    // The role boxes are this prefix and the role type 1..9, the mount boxes likewise 1..8.
    static constexpr const char* kRoleBoxPrefix = "Character";
    static constexpr const char* kMountBoxPrefix = "Mount";
    static constexpr int32_t kScaleCount = 3;
    // The role upgrade labels, in the order the page fills them.
    static constexpr int32_t kUpgradeLabelCount = 7;
    static constexpr const char* kUpgradeLabelNames[kUpgradeLabelCount] = {
        "LB_MagnetAddTime", "LB_InvincibleAddTime", "LB_FlyStarRate",  "LB_SprintAddTime",
        "LB_LadderAddTime", "LB_CoinAddition",      "LB_ScoreAddition"};
    static constexpr const char* kScaleToggleNames[kScaleCount] = {"TG_Scale1", "TG_Scale2", "TG_Scale3"};

    // Adds the page from its layout to the desktop.
    static NPGUIWindow* CreateInstance();
    static NPGUIWindow* Create();

    void OnLoadChildren(NPGUIEventArgs& args) override;

protected:
    FuncDebugGUIDesign() = default;

    // Index i holds the box of type i + 1.
    NPGUIRadioBox* mCharacters[kRoleCount] = {};
    NPGUIRadioBox* mMounts[kMountCount] = {};
    NPGUICheckBox* mUseMount = nullptr;
    NPGUICheckBox* mShellItem = nullptr;
    NPGUICheckBox* mStartRushItem = nullptr;
    NPGUICheckBox* mFormationItem = nullptr;
    NPGUICheckBox* mDeathRushItem = nullptr;
    NPGUIButton* mBtnStartGame = nullptr;
    NPGUIButton* mBtnDebugTest = nullptr;
    NPGUIPanel* mDebugPanel = nullptr;
    NPGUICheckBox* mDebugMode = nullptr;
    NPGUIEditBox* mModelNum = nullptr;
    NPGUIEditBox* mSpeedSet = nullptr;
    NPGUIButton* mPlayerLvRise = nullptr;
    NPGUIButton* mPlayerLvDecline = nullptr;
    NPGUILabel* mPlayerLv = nullptr;
    NPGUIButton* mMountLvRise = nullptr;
    NPGUIButton* mMountLvDecline = nullptr;
    NPGUILabel* mMountLv = nullptr;
    NPGUILabel* mUpgradeLabels[kUpgradeLabelCount] = {};
    NPGUIToggle* mScales[kScaleCount] = {};
    NPGUIButton* mBtnConfirm = nullptr;
};
