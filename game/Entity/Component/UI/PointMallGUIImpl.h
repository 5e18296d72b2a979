#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "GameGUIWinInterface.h"
#include "PointBuyUITemplate.h"
#include "PointItemData.h"

namespace HalvornGame {

// The point mall page as its owner sees it: prizes drawn with points and items exchanged for
// them. Its looks come with the page itself; until then it is a bare page of its layout.
class PointMallGUIImpl : public GameGUIWinInterface {
public:
    NP_DECLARE_RTTI

    static constexpr const char* kLayoutFile = "Layout/LotteryShop.npLayout";

    // Adds the page to the desktop (bare when the content lacks its layout).
    static NPGUIWindow* CreateInstance();

    ~PointMallGUIImpl() override;

    // The point packs are a panel over the page; its buttons are the page's.
    void OnLoadChildren(NPGUIEventArgs& args) override;
    void OnEventButtonClick(NPGUIEventArgs& args) override;
    void ShowPointPacks();

    // A point pack (5300-8999) was bought.
    virtual void ReqPurchasePointSuccess(uint32_t /*itemId*/) {}
    // Points were exchanged for an item (9000 and above).
    virtual void ReqPointExchangeSuccess(uint32_t /*itemId*/) {}
    // Not enough points: the page's message, whose answer opens the point packs.
    virtual void ShowPointLackMsg() {}
    virtual void ReqShowSkillPanel(uint16_t /*role*/) {}
    // The player's points changed.
    virtual void SetPlayerPointInfo() {}
    // The drawn prize, kept by the page while it animates.
    virtual void SetResultAndShowAnim(const PointItemData& /*prize*/) {}

    // A draw's prize types: coins, crystals, run props, role, mount, pet (also 17).
    static constexpr uint32_t kPrizeCoins = 0;
    static constexpr uint32_t kPrizeCrystals = 2;
    static constexpr uint32_t kPrizeProps = 3;

    // A draw is asked for only with the points it costs; short of them the player is told.
    static bool CanDraw(uint32_t points, uint32_t cost) { return points >= cost; }
    // The props prize's counts (the result's words 2 to 5) each have their label in the several
    // props panel, which lists them in another order than the result does.
    static const char* PropLabelName(size_t word);
    // The icon a props prize shows alone (2 to 5 for the word 2 to 5), or -1 when it holds none
    // or several and fills the several props panel instead.
    static int32_t SinglePropIcon(const PointItemData& prize);
    // The result's line of text under the prize: only the types without a picture of their own.
    static std::string DrawResultText(const PointItemData& prize);
    // The confirmed exchange of the offer with this item id: bought only while the player still has
    // the offer (the server may have replaced it while the question was open), else the player is
    // told. The question carries the id, never the offer itself.
    static void OnConfirmPointExchange(int32_t button, int64_t itemId);

    // A drawn role, mount or pet is the player's for good only without a trial mark.
    static bool WonForGood(const PointItemData& prize) { return prize.values[1] == 0; }

protected:
    std::unique_ptr<PointBuyUITemplate> mPointBuy;
};

} // namespace HalvornGame
