#pragma once

#include <cstdint>
#include <memory>

#include "AutoRunPress.h"
#include "NPVector2.h"
#include "PointBuyUITemplate.h"
#include "PurchaseMenuGUIDesign.h"

namespace HalvornGame {

// The pre-run preparation page, shown over the hall before a run. Until the shop arrives it only
// starts the run, leads back and opens the point packs: its start button asks the main menu for the
// run (9/51), its back button turns the page away (9/69), whose end takes the player back to the
// hall, and its points button opens the point-pack panel over it. Once the server has accepted the
// run, a heart flies from the top bar's heart counter to the start button, and the run world loads
// when it lands.
class PurchaseMenuGUIImpl : public ::PurchaseMenuGUIDesign {
public:
    NP_DECLARE_RTTI

    // How long the heart flies, in seconds.
    static constexpr float kHeartFlightSeconds = 0.6f;

    ~PurchaseMenuGUIImpl() override;

    void OnLoadChildren(NPGUIEventArgs& args) override;
    // Grounds the heart; under HALVORN_AUTO_RUN the start presses itself a moment later.
    void OnShow(NPGUIEventArgs& args) override;
    void OnHide(NPGUIEventArgs& args) override;
    void OnEventButtonClick(NPGUIEventArgs& args) override;

    // The heart leaves from the screen point (pixels) toward the start button.
    void StartHeartAct(const NPVector2& from);
    // Moves a flying heart on; at the end of its flight it lands and the run world loads.
    void UpdateHeartAct(float dt);
    bool IsHeartFlying() const { return mHeartFlying; }
    // The player's lucky charms in the label; animate plays the label's show animation.
    virtual void SetLuckyCharm(int32_t count, bool animate);

    // What the owner asks of the page when the shop, the tasks or the selections change. The
    // preparation page does not list the shop's commodities yet: these keep their place for it
    // and do nothing more than the page can show.
    virtual void RefreshCommodityList() {}
    virtual void RefreshItemsNum(uint32_t /*itemId*/) {}
    // The current role's figures; animate plays their level-up effect.
    virtual void RefreshPlayerInfo(bool /*animate*/) {}
    virtual void RefreshMountInfo() {}
    // The role, mount and pet bonuses of the run.
    virtual void RefreshAdditionInfo() {}
    virtual void RefreshTaskStatus() {}
    virtual void ReceiveTaskSuccess() {}
    // The task's reward was refused: the server's logic error text.
    virtual void ReceiveTaskFail();
    virtual void ShowGiftBoxContent(uint64_t /*boxId*/) {}
    virtual void HideGiftBoxContent() {}
    // A point pack was bought: an open point-pack panel shows what the player now holds.
    virtual void ReqPurchasePointSuccess(uint32_t itemId);
    // A point item of the page was tapped: the point packs open over the page.
    void ShowPointPacks();
    PointBuyUITemplate* GetPointBuyPanel() const { return mPointBuy.get(); }

    // The start button's request: the main menu starts the run.
    static void RequestRun();

private:
    void PlaceHeart(const NPVector2& screenPoint);
    NPVector2 HeartTarget() const;

    AutoRunPress mAutoPress;
    std::unique_ptr<PointBuyUITemplate> mPointBuy;
    bool mHeartFlying = false;
    float mHeartSeconds = 0.0f;
    NPVector2 mHeartFrom;
    NPVector2 mHeartTo;
};

} // namespace HalvornGame
