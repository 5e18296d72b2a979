#pragma once

#include <cstdint>
#include <string>

#include "NPGUIListBoxAdvItem.h"

class NPGUIButton;
class NPGUIControl;
class NPGUILabel;
class NPGUIPanel;
class NPGUIPicture;
class NPGUIPictureCondition;

namespace PkgCS {
struct ItemInfo;
}

namespace HalvornGame {

struct LocalActivityContent;

// One row of the preparation page's commodity list: a run prop with its icon, description, price,
// owned count and running discount, or a running gift box. Its user text is the shop item id of a
// prop row or the box id of a gift-box row.
class PurchaseCommodityItem : public NPGUIListBoxAdvItem {
public:
    NP_DECLARE_RTTI

    // Points items start here; their rows open the point packs instead of buying.
    static constexpr uint32_t kFirstPointsItem = 5301;
    static constexpr uint32_t kLastPointsItem = 5999;
    static constexpr int32_t kEventShowGiftBox = 380;
    static constexpr int32_t kEventDiscountSeen = 381;

    PurchaseCommodityItem() = default;
    ~PurchaseCommodityItem() override;

    // The list's item factory.
    static NPGUIListBoxAdvItem* Create();
    void OnLoadChildren(NPGUIEventArgs& args) override;
    void OnEventButtonClick(NPGUIEventArgs& args) override;

    // Fills the row with a prop; an id the shop does not know leaves the row as it was.
    void UpdateDisplay(uint32_t itemId);
    // Fills the row with a running gift box.
    void UpdateBoxDisplay(const LocalActivityContent* box);
    bool IsGiftBoxRow() const;
    // Plays the refresh flash over the icon: the owned count changed.
    void ReplayRefresh();

    // A sale price percent as the row shows what it takes off: 80 is "-20%", 85 is "-15%".
    static std::string DiscountText(uint32_t percent);
    // The price after the discount: (percent x price) hundredths, as "120" or "13.5".
    static std::string DiscountedPrice(uint32_t percent, uint32_t price);
    // What a row calls its prop: the text of its description key (the key itself when it names no
    // text), or, for a prop without a description, its name (a points pack's name field holds its
    // contents). The purchase toast names a bought prop by this too, so that the player meets the
    // words the row showed.
    static std::string RowText(const PkgCS::ItemInfo& item);

private:
    NPGUILabel* mLabNum = nullptr;
    NPGUILabel* mLabCost = nullptr;
    NPGUILabel* mLabInfo = nullptr;
    NPGUILabel* mLabGiftInfo = nullptr;
    NPGUILabel* mLabDiscount = nullptr;
    NPGUILabel* mLabDisCost = nullptr;
    NPGUILabel* mLabDisPrice = nullptr;
    NPGUIPicture* mPicTool = nullptr;
    NPGUIPicture* mPicRecommend = nullptr;
    NPGUIButton* mBtnBuy = nullptr;
    NPGUIPictureCondition* mGiftIcon = nullptr;
    NPGUIPictureCondition* mCoinIcon = nullptr;
    NPGUIPictureCondition* mBottom = nullptr;
    NPGUIPictureCondition* mBuyFont = nullptr;
    NPGUIPanel* mPanTool = nullptr;
    NPGUIPanel* mPanGiftBox = nullptr;
    NPGUIPanel* mPanDiscount = nullptr;
    NPGUIPanel* mPanNormal = nullptr;
    NPGUIControl* mPicToolBG = nullptr;
    NPGUIControl* mEffect = nullptr;
    NPGUIControl* mPicSnow = nullptr;
    NPGUIControl* mPicStar = nullptr;
    NPGUIControl* mPicPoints = nullptr;
    NPGUIControl* mPointsBottom = nullptr;
    NPGUIControl* mCostBG = nullptr;
    NPGUILabel* mLabDistance = nullptr;
    NPGUIControl* mLabDistanceCaption = nullptr;
    NPGUIControl* mPicNewPet = nullptr;
};

} // namespace HalvornGame
