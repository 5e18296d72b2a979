/*
 * Loads the preparation page from its layout and turns the layout's named controls into typed
 * member pointers. CreateInstance gives the loader the layout path and the Create factory, which
 * builds the behaviour class, so the window that runs OnLoadChildren already has the page's
 * behaviour. OnLoadChildren lets the base handle its children, looks the controls up by name and
 * ends by naming the panel that carries the entrance and exit animations. The names must match the
 * layout exactly: a missing control leaves a null pointer, which users of these members have to
 * test for.
 */
#include "PurchaseMenuGUIDesign.h"

#include <string>

#include "NPGUIButton.h"
#include "NPGUILabel.h"
#include "NPGUIListBoxCol.h"
#include "NPGUIPanel.h"
#include "NPGUIPicture.h"
#include "NPGUIPictureCondition.h"
#include "NPGUIProgressBar.h"
#include "PointBuyUITemplate.h"

NP_IMPLEMENT_RTTI(PurchaseMenuGUIDesign, HalvornGame::RotateGUIInterface)

NPGUIWindow* PurchaseMenuGUIDesign::CreateInstance() {
    // Create is passed as a function and not called here. Its definition stands beside
    // PurchaseMenuGUIImpl and returns that class, because the design class has a protected
    // constructor and is not built by itself.
    return LoadOrBarePage(kLayoutFile, &Create);
}

// A derived override must call this one before it touches a control, since the member pointers are
// null until the lookups below have run.
void PurchaseMenuGUIDesign::OnLoadChildren(NPGUIEventArgs& args) {
    NPGUIWindow::OnLoadChildren(args);
    mPanPrepare = NPDynamicCast<NPGUIPanel>(RecChildByName(kAnimPanelName));
    mBtnStart = NPDynamicCast<NPGUIButton>(RecChildByName("StartButton"));
    mBtnBack = NPDynamicCast<NPGUIButton>(RecChildByName("ReturnButton"));
    mBtnRole = NPDynamicCast<NPGUIButton>(RecChildByName("RoleButton"));
    mBtnMount = NPDynamicCast<NPGUIButton>(RecChildByName("MountButton"));
    mBtnPet = NPDynamicCast<NPGUIButton>(RecChildByName("PetButton"));
    mBtnCoinPurchase = NPDynamicCast<NPGUIButton>(RecChildByName("Btn_CoinPurchase"));
    mBtnUpgrade = NPDynamicCast<NPGUIButton>(RecChildByName("Btn_Upgrade"));
    mAnchorLuckyCharm = NPDynamicCast<NPGUILabel>(RecChildByName("Anchor_LuckyCharm"));
    mPanAdd = NPDynamicCast<NPGUIPanel>(RecChildByName("pan_Add"));
    // The name comes from the template class that later wraps this panel, so the page and the
    // template share one spelling of it.
    mPanJifenBuy = NPDynamicCast<NPGUIPanel>(RecChildByName(HalvornGame::PointBuyUITemplate::kTemplateName));
    mLabRoleLV = NPDynamicCast<NPGUILabel>(RecChildByName("LB_RoleLV"));
    mLabCost = NPDynamicCast<NPGUILabel>(RecChildByName("LB_Cost"));
    mLabReach = NPDynamicCast<NPGUILabel>(RecChildByName("lab_Reach"));
    mLabScore = NPDynamicCast<NPGUILabel>(RecChildByName("lab_Score"));
    mLabMoney = NPDynamicCast<NPGUILabel>(RecChildByName("lab_money"));
    // The mount's rows carry the role's names with an "M" after the prefix.
    static constexpr const char* kRows[kParamCount][3] = {
        {"LB_", "MagnetAddTime", "Blood_trough_1"}, {"LB_", "InvincibleAddTime", "Blood_trough_2"},
        {"LB_", "FlyStarRate", "Blood_trough_3"},   {"LB_", "SprintAddTime", "Blood_trough_4"},
        {"LB_", "LadderAddTime", "Blood_trough_5"},
    };
    // The row order is a contract with ShowFigureRows, which uses one index for the label, the bar
    // and the figure in UpgradeFigures::params. Swapping two rows here would show one parameter's
    // value beside another's caption.
    for (int32_t i = 0; i < kParamCount; ++i) {
        const std::string label = std::string(kRows[i][0]) + kRows[i][1];
        const std::string mountLabel = std::string(kRows[i][0]) + "M" + kRows[i][1];
        mLabParams[i] = NPDynamicCast<NPGUILabel>(RecChildByName(label));
        mBars[i] = NPDynamicCast<NPGUIProgressBar>(RecChildByName(kRows[i][2]));
        mLabMParams[i] = NPDynamicCast<NPGUILabel>(RecChildByName(mountLabel));
        // For a label the "M" goes after "LB_", for a bar it goes in front of the whole name. Row
        // 0 thus gives LB_MagnetAddTime and Blood_trough_1 for the role, LB_MMagnetAddTime and
        // MBlood_trough_1 for the mount.
        mMBars[i] = NPDynamicCast<NPGUIProgressBar>(RecChildByName(std::string("M") + kRows[i][2]));
    }
    mPicConMount = NPDynamicCast<NPGUIPictureCondition>(RecChildByName("MountPicCon"));
    mLabMountName = NPDynamicCast<NPGUILabel>(RecChildByName("LB_MountName"));
    mLabMountLV = NPDynamicCast<NPGUILabel>(RecChildByName("LB_MountLV"));
    mLabMCoinAdd = NPDynamicCast<NPGUILabel>(RecChildByName("lab_MIconAdd"));
    mLabMScoreAdd = NPDynamicCast<NPGUILabel>(RecChildByName("lab_MScoreAdd"));
    mLabMCost = NPDynamicCast<NPGUILabel>(RecChildByName("LB_MCost"));
    mPicMCostCoin = NPDynamicCast<NPGUIPicture>(RecChildByName("pic_MCostCoin"));
    mLabMReach = NPDynamicCast<NPGUILabel>(RecChildByName("lab_MReach"));
    mBtnMUpgrade = NPDynamicCast<NPGUIButton>(RecChildByName("Btn_MUpgrade"));
    mPanAniStart = NPDynamicCast<NPGUIPanel>(RecChildByName("pan_Anistart"));
    mPanAniBreak = NPDynamicCast<NPGUIPanel>(RecChildByName("pan_Anibreak"));
    mPicHeart = NPDynamicCast<NPGUIPicture>(RecChildByName("pic_AniHeart"));
    mItemList = NPDynamicCast<NPGUIListBoxCol>(RecChildByName("ItemListBox"));
    mPnlGiftBag = NPDynamicCast<NPGUIPanel>(RecChildByName("pnl_Giftbag"));
    mPWMain = NPDynamicCast<NPGUIPanel>(RecChildByName("PW_Main"));
    mLabBoxTitle = NPDynamicCast<NPGUILabel>(RecChildByName("title"));
    mLabCostVal = NPDynamicCast<NPGUILabel>(RecChildByName("LB_CostVal"));
    mPicConCost = NPDynamicCast<NPGUIPictureCondition>(RecChildByName("PicCon_Cost"));
    mBtnBoxBuy = NPDynamicCast<NPGUIButton>(RecChildByName("Btn_buy"));
    mBtnBoxClose = NPDynamicCast<NPGUIButton>(RecChildByName("Btn_Close"));
    // Slot names count from 1 while the array counts from 0, so index 0 is "Item1" and index 3 is
    // "Item4". The search starts at the gift panel, which keeps such general names from matching a
    // control elsewhere on the page. Without that panel the slots are all null.
    for (int32_t i = 0; i < kGiftItemSlots; ++i) {
        const std::string name = "Item" + std::to_string(i + 1);
        mGiftItems[i] =
            mPnlGiftBag != nullptr ? NPDynamicCast<NPGUIPanel>(mPnlGiftBag->RecChildByName(name)) : nullptr;
    }
    mPanTaskIcon = NPDynamicCast<NPGUIPanel>(RecChildByName("Taskicon_Panel"));
    mBtnTask = NPDynamicCast<NPGUIButton>(RecChildByName("Task_Button"));
    mPicTaskFinished = NPDynamicCast<NPGUIPicture>(RecChildByName("Finist_Effect_Picture"));
    mPicTaskUnfinished = NPDynamicCast<NPGUIPicture>(RecChildByName("Unfinish_Effect_Picture"));
    mPanTask = NPDynamicCast<NPGUIPanel>(RecChildByName("Task_Panel"));
    mBtnTaskBack = NPDynamicCast<NPGUIButton>(RecChildByName("Back_Button"));
    mLabTaskNumber = NPDynamicCast<NPGUILabel>(RecChildByName("Task_Number_Label"));
    mPanTaskComplete = NPDynamicCast<NPGUIPanel>(RecChildByName("Task_Complete_Panel"));
    mBtnTaskOK = NPDynamicCast<NPGUIButton>(RecChildByName("Task_OK_Button"));
    mPanTaskContent = NPDynamicCast<NPGUIPanel>(RecChildByName("TaskContent_Panel"));
    mLabTaskContent = NPDynamicCast<NPGUILabel>(RecChildByName("Task_content_Label"));
    mPanTaskPropIcon = NPDynamicCast<NPGUIPanel>(RecChildByName("Task_Prop_Icon_Panel"));
    mLabTaskPropIcon = NPDynamicCast<NPGUILabel>(RecChildByName("Task_Prop_Icon_Label"));
    mPicConTaskProp = NPDynamicCast<NPGUIPictureCondition>(RecChildByName("Task_Prop_Icon_PictureCondition"));
    mBarTask = NPDynamicCast<NPGUIProgressBar>(RecChildByName("Task_ProgressBar"));
    mLabTaskProgress = NPDynamicCast<NPGUILabel>(RecChildByName("Task_Progress_Label"));
    mPicTaskFull = NPDynamicCast<NPGUIPicture>(RecChildByName("Full_Picture"));
    mPicConTaskReward = NPDynamicCast<NPGUIPictureCondition>(RecChildByName("Task_Reward_PictureCondition"));
    mLabTaskReward = NPDynamicCast<NPGUILabel>(RecChildByName("Task_RewardNumber_Label"));
    mBtnTaskUncomplete = NPDynamicCast<NPGUIButton>(RecChildByName("Task_Uncomplete_Button"));
    mBtnTaskReceive = NPDynamicCast<NPGUIButton>(RecChildByName("Task_Receive_Button"));
    // This has to follow the lookups, because mPanPrepare is null before them and the base would
    // be given no panel to turn.
    SetAnimPanel(mPanPrepare);
}
