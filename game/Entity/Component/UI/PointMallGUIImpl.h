#pragma once

#include <cstdint>
#include <memory>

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

protected:
    std::unique_ptr<PointBuyUITemplate> mPointBuy;
};

} // namespace HalvornGame
