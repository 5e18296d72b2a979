#pragma once

#include "RotateGUIInterface.h"

class NPGUIButton;
class NPGUILabel;
class NPGUIListBoxCol;
class NPGUIPanel;
class NPGUIPicture;
class NPGUIPictureCondition;
class NPGUIProgressBar;

// The pre-run preparation page's looks: its layout, the turning panel that carries the page's
// content and the controls its behaviour reaches by name. A control the layout lacks stays null. A
// design class is only ever built as its behaviour class, which defines Create.
class PurchaseMenuGUIDesign : public HalvornGame::RotateGUIInterface {
public:
    NP_DECLARE_RTTI

    static constexpr const char* kLayoutFile = "Layout/PlayerInfo_new_4.npLayout";
    // The panel whose show and hide animations are the page's entrance and exit.
    static constexpr const char* kAnimPanelName = "CommodityPanel";
    static constexpr int32_t kParamCount = 5;

    // Adds the page from its layout to the desktop.
    static NPGUIWindow* CreateInstance();
    static NPGUIWindow* Create();

    void OnLoadChildren(NPGUIEventArgs& args) override;

protected:
    PurchaseMenuGUIDesign() = default;

    NPGUIPanel* mPanPrepare = nullptr;
    NPGUIButton* mBtnStart = nullptr;
    NPGUIButton* mBtnBack = nullptr;
    NPGUIButton* mBtnRole = nullptr;
    NPGUIButton* mBtnMount = nullptr;
    NPGUIButton* mBtnPet = nullptr;
    NPGUIButton* mBtnCoinPurchase = nullptr;
    NPGUIButton* mBtnUpgrade = nullptr;
    // Flashes once when a charm was just bought; hidden otherwise.
    NPGUILabel* mAnchorLuckyCharm = nullptr;
    // The run's score and coin totals, which slide in and out with the page.
    NPGUIPanel* mPanAdd = nullptr;
    // The point packs, shown over the page on demand.
    NPGUIPanel* mPanJifenBuy = nullptr;
    NPGUILabel* mLabRoleLV = nullptr;
    NPGUILabel* mLabCost = nullptr;
    NPGUILabel* mLabReach = nullptr;
    NPGUILabel* mLabScore = nullptr;
    NPGUILabel* mLabMoney = nullptr;
    // The role's run parameters: magnet, invincible, fly-star, sprint, ladder.
    NPGUILabel* mLabParams[kParamCount] = {};
    NPGUIProgressBar* mBars[kParamCount] = {};
    // The current mount: its picture by type, name, level, the same five parameters, its score
    // and coin bonuses, and its level-up price and button or its top level note.
    NPGUIPictureCondition* mPicConMount = nullptr;
    NPGUILabel* mLabMountName = nullptr;
    NPGUILabel* mLabMountLV = nullptr;
    NPGUILabel* mLabMParams[kParamCount] = {};
    NPGUIProgressBar* mMBars[kParamCount] = {};
    NPGUILabel* mLabMCoinAdd = nullptr;
    NPGUILabel* mLabMScoreAdd = nullptr;
    NPGUILabel* mLabMCost = nullptr;
    NPGUIPicture* mPicMCostCoin = nullptr;
    NPGUILabel* mLabMReach = nullptr;
    NPGUIButton* mBtnMUpgrade = nullptr;
    // The flying heart and the panels it flies over and lands in; both lie above the turning panel.
    NPGUIPanel* mPanAniStart = nullptr;
    NPGUIPanel* mPanAniBreak = nullptr;
    NPGUIPicture* mPicHeart = nullptr;
    // The commodity list: running gift boxes first, then the props.
    NPGUIListBoxCol* mItemList = nullptr;
    // A gift box's content panel: its animated body holds the open box id in its user text.
    static constexpr int32_t kGiftItemSlots = 4;
    NPGUIPanel* mPnlGiftBag = nullptr;
    NPGUIPanel* mPWMain = nullptr;
    NPGUILabel* mLabBoxTitle = nullptr;
    NPGUILabel* mLabCostVal = nullptr;
    NPGUIPictureCondition* mPicConCost = nullptr;
    NPGUIButton* mBtnBoxBuy = nullptr;
    NPGUIButton* mBtnBoxClose = nullptr;
    NPGUIPanel* mGiftItems[kGiftItemSlots] = {};
    // The daily tasks: the icon that opens their panel (with its "reward waiting" and "to do"
    // effects), and the panel with either the first open task or the all-done note.
    NPGUIPanel* mPanTaskIcon = nullptr;
    NPGUIButton* mBtnTask = nullptr;
    NPGUIPicture* mPicTaskFinished = nullptr;
    NPGUIPicture* mPicTaskUnfinished = nullptr;
    NPGUIPanel* mPanTask = nullptr;
    NPGUIButton* mBtnTaskBack = nullptr;
    NPGUILabel* mLabTaskNumber = nullptr;
    NPGUIPanel* mPanTaskComplete = nullptr;
    NPGUIButton* mBtnTaskOK = nullptr;
    NPGUIPanel* mPanTaskContent = nullptr;
    NPGUILabel* mLabTaskContent = nullptr;
    NPGUIPanel* mPanTaskPropIcon = nullptr;
    NPGUILabel* mLabTaskPropIcon = nullptr;
    NPGUIPictureCondition* mPicConTaskProp = nullptr;
    NPGUIProgressBar* mBarTask = nullptr;
    NPGUILabel* mLabTaskProgress = nullptr;
    NPGUIPicture* mPicTaskFull = nullptr;
    NPGUIPictureCondition* mPicConTaskReward = nullptr;
    NPGUILabel* mLabTaskReward = nullptr;
    NPGUIButton* mBtnTaskUncomplete = nullptr;
    NPGUIButton* mBtnTaskReceive = nullptr;
};
