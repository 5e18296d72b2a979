#pragma once

#include <cstdint>
#include <string>

#include "PurchaseGUIDesign.h"

class NPGUIListBoxAdvItem;

namespace HalvornGame {

// The currency exchange pop-up: five packs of coins (kind 1) or of hearts (kind 2) in a row,
// bought with crystals after a confirmation; a success answer toasts the last confirmed pack.
class PurchaseGUIImpl : public ::PurchaseGUIDesign {
public:
    NP_DECLARE_RTTI

    static constexpr int32_t kPurchaseCoins = 1;
    static constexpr int32_t kPurchaseHearts = 2;
    static constexpr int32_t kPackCount = 5;
    // The row's pictures: "PicCon_Mount" runs 5 to 9 for coins, 10 to 14 for hearts.
    static constexpr uint32_t kPackPicturesPerKind = 5;
    // Formatted texts hold at most this many bytes.
    static constexpr size_t kTextLimit = 199;

    PurchaseGUIImpl() = default;
    ~PurchaseGUIImpl() override;

    void OnEventButtonClick(NPGUIEventArgs& args) override;
    void OnEventListBoxItemShow(NPGUIEventArgs& args) override;

    // Sets the kind and rebuilds the row from its start.
    void UpdatePurchseType(int32_t purchaseType);
    // Asks the player to confirm the pack of row.
    void PurchaseItem(int32_t row);
    // The confirmation's answer: button 0 buys the pack of the row in userData.
    void OnConfirmPurchase(int32_t button, int64_t userData);
    void UpdateItemDisplay(NPGUIListBoxAdvItem* item, int32_t row);
    // The toast of the last confirmed pack.
    void OnPurchaseSuccess();
    // A price or quantity with its unit (the text of unitKey) as the player's language writes them.
    static std::string AmountText(const std::string& number, const char* unitKey);

    int32_t GetPurchaseType() const { return mPurchaseType; }
    int32_t GetSelectedRow() const { return mSelectedRow; }
    // The shop item of a row of the current kind: 4001-4005 or 5001-5005.
    uint32_t PackItemId(int32_t row) const;

private:
    int32_t mPurchaseType = kPurchaseCoins;
    int32_t mSelectedRow = 0;
};

} // namespace HalvornGame
