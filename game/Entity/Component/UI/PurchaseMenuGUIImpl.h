#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "AutoRunPress.h"
#include "NPVector2.h"
#include "PointBuyUITemplate.h"
#include "PurchaseMenuGUIDesign.h"

class NPGUIListBoxAdvItem;

namespace HalvornGame {

struct DailyTaskDesc;
struct DailyTaskItem;
struct LocalActivityContent;
struct UpgradeFigures;

// The pre-run preparation page, shown over the hall before a run: the current role's and mount's
// levels and run parameters with their level-ups, the run's score and coin bonuses, the entries to the role,
// mount, pet, coin and point pages, back and start. Its start button asks the main menu for the
// run (9/51); once the server has accepted it, a heart flies from the top bar's heart counter into
// "pan_Anibreak" on the start button, and when the burst there ends the run world loads (or the
// match start page opens for a match).
class PurchaseMenuGUIImpl : public ::PurchaseMenuGUIDesign {
public:
    NP_DECLARE_RTTI

    // How long the heart flies, in seconds of frame time.
    static constexpr float kHeartFlightSeconds = 1.0f;
    static constexpr int32_t kSoundHeartArrived = 55;
    static constexpr int32_t kEventNoGuideOpened = 364;
    // Sent on show while a match is set up, with a pointer to the match's mode word.
    static constexpr int32_t kEventChallengeShown = 152;
    static constexpr uint32_t kPlaysForLevelUpGuide = 15;
    static constexpr uint32_t kPlaysForPurchaseGuide = 3;

    ~PurchaseMenuGUIImpl() override;

    void OnLoadChildren(NPGUIEventArgs& args) override;
    // Grounds the heart; under HALVORN_AUTO_RUN the start presses itself a moment later.
    void OnShow(NPGUIEventArgs& args) override;
    void OnHide(NPGUIEventArgs& args) override;
    void ReqPanelQuit() override;
    void OnEventButtonClick(NPGUIEventArgs& args) override;
    void OnEventAnimStop(NPGUIEventArgs& args) override;
    void OnEventListBoxItemShow(NPGUIEventArgs& args) override;
    // The page has turned in: a guide that blocks the page opens, else 10/364 tells the menu so.
    void OnRotShowAnimStop(NPGUIAnimationEventArgs& args) override;

    // The heart leaves from the screen point (pixels) toward "pan_Anibreak"; touch input stays off
    // until the burst there has ended. A new start during a flight starts over from the new point.
    void StartHeartAct(const NPVector2& from);
    // Moves a flying heart on an easing quarter ellipse; when a second of frame time has passed it
    // lands exactly on "pan_Anibreak", which bursts, and the arrival sound plays once.
    void UpdateHeartAct(float dt);
    bool IsHeartFlying() const { return mHeartFlying; }
    // The server has taken the start: the heart flies or bursts, and the run (or the match start
    // page) follows; nothing may take the page away meanwhile.
    bool IsStartUnderWay() const {
        return mHeartFlying || (mPanAniBreak != nullptr && mPanAniBreak->GetVisible());
    }
    // Where the heart flies to, in screen pixels.
    const NPVector2& GetHeartEnd() const { return mHeartTo; }
    // The heart's place after t seconds of a flight from start to end (t of 1 or more: the end).
    static NPVector2 HeartPathPoint(const NPVector2& start, const NPVector2& end, float t);
    // The burst has ended: the match start page for a friend or world match, else the run world.
    static void OnHeartAnimFinished();
    // Opens the guide that the player is due (the local options say which), once each; true only
    // for the consume-heart guide, which blocks the page.
    static bool CheckForGuide();
    // Buys the next level of the current role (true) or mount (false) with coins.
    void ReqPurchaseUpgrade(bool role);
    // animate flashes the charm anchor; nothing else on the page changes.
    virtual void SetLuckyCharm(int32_t count, bool animate);

    // What the owner asks of the page when the shop, the tasks or the selections change.
    // The running gift boxes, then the shop's commodities in their display order, each row
    // redrawn; the list stands at its top.
    virtual void RefreshCommodityList();
    // The first shown row of the prop redraws its owned count and plays its refresh flash; 0
    // does nothing.
    virtual void RefreshItemsNum(uint32_t itemId);
    // The current role's figures; animate plays their level-up effect.
    virtual void RefreshPlayerInfo(bool animate);
    // The current mount's picture, name, level, figures, bonuses and level-up; without a mount,
    // or without the mount's records, the section keeps what it showed.
    virtual void RefreshMountInfo();
    // A score or coin bonus as a whole percent, rounded half up: 0.125 gives "+13%".
    static std::string BonusPercentText(float bonus);
    // A mount's level-up item is its level past this base.
    static constexpr uint32_t kMountUpgradeItemBase = 400;
    // The role and mount bonuses of the run.
    virtual void RefreshAdditionInfo();
    // The task icon shows while some task's reward is not taken, with the "reward waiting" effect
    // when a finished task waits for it, else the "to do" effect.
    virtual void RefreshTaskStatus();
    // Opens the task panel built afresh from the model: the first task whose reward is not taken,
    // or the all-done note.
    void UpdateTaskPanel();
    void HideTaskPanel();
    // Asks for the reward of the first finished task; nothing when no task waits for one.
    void ReceiveTaskReward();
    virtual void ReceiveTaskSuccess();
    // The progress the panel shows for a task: the counter against the target for a counted task,
    // else done (1 of 1) or not (0 of 1).
    struct TaskProgress {
        uint32_t done = 0;
        uint32_t target = 1;
        // done / target, with a target of 0 read as reached.
        float Ratio() const;
    };
    static TaskProgress TaskProgressOf(const DailyTaskDesc& desc, const DailyTaskItem& task);
    // "(k/n)" for the panel's count.
    static std::string TaskNumberText(uint32_t shown, uint32_t total);
    // The task's reward was refused: the server's logic error text.
    virtual void ReceiveTaskFail();
    // The content panel of a running gift box: its text, price and at most four of its items.
    virtual void ShowGiftBoxContent(uint64_t boxId);
    virtual void HideGiftBoxContent();
    // Buys the open box; 0 (and the panel closes) when its record is gone.
    int32_t ReqPurchaseGiftBox(uint64_t boxId);
    // The item icon a box shows for an item: 4 for the coins (9999), else the prop's place.
    static uint32_t GiftItemIcon(int32_t itemId);
    // A point pack was bought: an open point-pack panel shows what the player now holds.
    virtual void ReqPurchasePointSuccess(uint32_t itemId);
    // A point item of the page was tapped: the point packs open over the page.
    void ShowPointPacks();
    PointBuyUITemplate* GetPointBuyPanel() const { return mPointBuy.get(); }

    // The props the commodity list shows after the running gift boxes.
    static constexpr uint32_t kCommodityProps = 9;
    // Buys a prop at once (the server decides); returns its discount percent (100: none).
    static uint32_t ReqPurchaseItem(uint32_t itemId);
    uint32_t GetCommodityRows() const;
    size_t GetGiftBoxCount() const { return mBoxes.size(); }

    // The start button's request: the main menu starts the run.
    static void RequestRun();
    // The way back from a match's preparation: the run is no match any more, and the friend match
    // page (kind 1) or the world match page (kind 2) opens.
    static void BackToPvp(int32_t kind);
    static constexpr uint32_t kMatchFriend = 1;
    static constexpr uint32_t kMatchWorld = 2;

private:
    void PostChallengeOnShow();
    bool IsListHeadButton(const NPGUIControl* sender) const;
    void PlaceHeart(const NPVector2& screenPoint);
    // The five run parameters of a level: values in the labels, bars from min toward max.
    static void ShowFigureRows(NPGUILabel* const labels[kParamCount],
                               NPGUIProgressBar* const bars[kParamCount], const UpgradeFigures& cur,
                               const UpgradeFigures& min, const UpgradeFigures& max);
    void InitCommodityList();
    void CommodityItemUpdateDisplay(NPGUIListBoxAdvItem* item, uint32_t index);
    // The entries to pages that another part of the game builds are enabled when the content has them.
    void EnableEntries();

    AutoRunPress mAutoPress;
    std::unique_ptr<PointBuyUITemplate> mPointBuy;
    std::vector<const LocalActivityContent*> mBoxes;
    bool mHeartFlying = false;
    float mHeartSeconds = 0.0f;
    NPVector2 mHeartFrom;
    NPVector2 mHeartTo;
};

} // namespace HalvornGame
