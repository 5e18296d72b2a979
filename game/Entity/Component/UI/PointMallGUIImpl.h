#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "PointBuyUITemplate.h"
#include "PointItemData.h"
#include "PointMallGUIDesign.h"
#include "ShareUtils.h"

namespace HalvornGame {

// The points mall: a lottery machine that draws a prize for a fixed number of points, and the
// exchange of points for the server's role, mount and pet offers. Each show refills the offers,
// the points, the draw's cost and the idle machine; a draw runs the machine, the ball and the
// result panel in turn, whose result can be shared.
class PointMallGUIImpl : public ::PointMallGUIDesign, public ::ShareCallBack {
public:
    NP_DECLARE_RTTI

    static constexpr int32_t kPanelType = 52;
    static constexpr uint32_t kOfferRole = 4;
    static constexpr uint32_t kOfferMount = 5;
    static constexpr uint32_t kOfferPet = 6;
    static constexpr uint32_t kPrizePet = 17;
    // The share record of a points-mall result.
    static constexpr int32_t kShareKindPointMall = 8;

    PointMallGUIImpl();
    ~PointMallGUIImpl() override;

    void OnLoadChildren(NPGUIEventArgs& args) override;
    void OnShow(NPGUIEventArgs& args) override;
    void OnEventMouseClick(NPGUIEventArgs& args) override;
    void OnEventAnimStop(NPGUIEventArgs& args) override;
    void OnShareDone() override;
    void OnShowSharePanel() override {}

    void ShowPointPacks();
    void InitPointMallInfo();
    void InitPetInfo();
    void InitRoleInfo();
    void InitMountInfo();
    void SetOtherUIInfo();
    // The offer of this type, when the player has it: asks to confirm its exchange, or tells the
    // player the points are short.
    void PointExchangeByType(uint32_t type);
    void StartShare();
    void ShowResultSection1();
    void ShowResultSection2();
    void SetResultWithIconIndex(int32_t icon, uint32_t amount);
    void SetTrailMark();
    // The offer of this type shows as owned and can no longer be exchanged.
    void SetItemOwnedByType(uint32_t type);
    // The draw button: a draw is asked for only with the points it costs.
    void RequestDraw();

    // A point pack (5300-8999) was bought.
    virtual void ReqPurchasePointSuccess(uint32_t itemId);
    // Points were exchanged for an item (9000 and above).
    virtual void ReqPointExchangeSuccess(uint32_t itemId);
    // Not enough points: the page's message, whose answer opens the point packs.
    virtual void ShowPointLackMsg();
    virtual void ReqShowSkillPanel(uint16_t role);
    // The player's points changed.
    virtual void SetPlayerPointInfo();
    // The drawn prize, kept by the page while it animates.
    virtual void SetResultAndShowAnim(const PointItemData& prize);

    const PointItemData& GetResult() const { return mResult; }
    bool IsPointPacksShown() const { return mPointBuy != nullptr && mPointBuy->IsVisible(); }

    // Whether a drawn prize marks the player's offer as owned: the same type and value as the
    // offer, and won for good.
    static bool PrizeOwnsOffer(const PointItemData& prize, const PointItemData* offer) {
        return offer != nullptr && offer->kind == prize.kind && offer->values[0] == prize.values[0] &&
               WonForGood(prize);
    }
    // The trial mark's frame for a prize's third word; -1 leaves the mark as it is.
    static int32_t TrialMarkIndex(uint32_t mark) { return mark == 1 ? 0 : mark == 3 ? 1 : -1; }

    // A draw's prize types: coins, crystals, run props, role, mount, pet (also 17).
    static constexpr uint32_t kPrizeCoins = 0;
    static constexpr uint32_t kPrizeCrystals = 2;
    static constexpr uint32_t kPrizeProps = 3;
    // A props prize counts the items from this one on, one a field.
    static constexpr uint32_t kFirstPrizeProp = 3001;

    // A draw is asked for only with the points it costs; short of them the player is told.
    static bool CanDraw(uint32_t points, uint32_t cost) { return points >= cost; }
    // The props prize's counts (the result's words 2 to 5) each have their label in the several
    // props panel, which lists them in another order than the result does.
    static const char* PropLabelName(size_t word);
    // The icon a props prize shows alone (2 to 5 for the word 2 to 5), or -1 when it holds none
    // or several and fills the several props panel instead.
    static int32_t SinglePropIcon(const PointItemData& prize);
    // The result's line of text under the prize, in the player's language: only the types without a
    // picture of their own have one.
    static std::string DrawResultText(const PointItemData& prize);
    // The confirmed exchange of the offer with this item id: bought only while the player still has
    // the offer (the server may have replaced it while the question was open), else the player is
    // told. The question carries the id, never the offer itself.
    static void OnConfirmPointExchange(int32_t button, int64_t itemId);
    // The lack message's answer: button 0 opens the point packs of the page shown.
    static void OnConfirmLackPoint(int32_t button, int64_t userData);

    // A drawn role, mount or pet is the player's for good only without a trial mark.
    static bool WonForGood(const PointItemData& prize) { return prize.values[1] == 0; }

protected:
    NPGUIPanel* OfferPanel(uint32_t type) const;
    NPGUIButton* OfferButton(uint32_t type) const;
    // The role and mount offers share their filling.
    void InitFigureOffer(uint32_t type);
    // Plays a control's show animation; without one, what follows its end runs at once.
    void PlayShowThen(NPGUIControl* control, void (PointMallGUIImpl::*next)());
    void AfterMachine();
    void AfterBall();

    std::unique_ptr<PointBuyUITemplate> mPointBuy;
    PointItemData mResult;
    StartShareData mShareData;
};

} // namespace HalvornGame
