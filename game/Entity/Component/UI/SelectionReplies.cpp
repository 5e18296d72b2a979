/*
 * Turns the raw payloads of purchase and selection replies into values, messages and grants.
 * PurchaseGrant carries the purchase path: it reads the result and then either answers on the open
 * page through AnswerPurchase or, with the page closed, settles a waiting point item through
 * TakePendingPointItem. AnswerSelection covers the simpler selection replies. Nothing is stored
 * here; the one state that changes between replies is the pending point item type in PlayerData.
 */
#include "SelectionReplies.h"

#include "ConfigCenter.h"
#include "Event.h"
#include "NetworkOpManager.h"
#include "PlayerData.h"
#include "PopupGUI.h"
#include "ProfileManager.h"
#include "PurchaseMenuGUIComp.h"
#include "ShopModel.h"

namespace HalvornGame {

namespace {

// The cast is unchecked, so it holds only for events whose mData points at a NetEventData. Null
// passes through, and the callers test for it.
const NetEventData* SelectionReplyOf(const Zudad::Event& event) {
    return static_cast<const NetEventData*>(event.mData);
}

// Value must be the exact type the sender stored, since nothing checks it. Value{} makes the
// fallback zero for the integer types used here.
template <class Value> Value SelectionPlainPayload(const Zudad::Event& event) {
    return event.mData != nullptr ? *static_cast<const Value*>(event.mData) : Value{};
}

} // namespace

int32_t SelectionReplies::ResultOf(const Zudad::Event& event) {
    const NetEventData* reply = SelectionReplyOf(event);
    return reply != nullptr ? reply->result : -1;
}

uint32_t SelectionReplies::PurchasedItemOf(const Zudad::Event& event) {
    const NetEventData* reply = SelectionReplyOf(event);
    return reply != nullptr && reply->data != nullptr ? *static_cast<const uint32_t*>(reply->data) : 0;
}

uint64_t SelectionReplies::HatchedPetOf(const Zudad::Event& event) {
    const NetEventData* reply = SelectionReplyOf(event);
    return reply != nullptr && reply->extra != nullptr ? *static_cast<const uint64_t*>(reply->extra) : 0;
}

uint16_t SelectionReplies::U16Of(const Zudad::Event& event) {
    return SelectionPlainPayload<uint16_t>(event);
}

uint32_t SelectionReplies::U32Of(const Zudad::Event& event) {
    return SelectionPlainPayload<uint32_t>(event);
}

uint64_t SelectionReplies::U64Of(const Zudad::Event& event) {
    return SelectionPlainPayload<uint64_t>(event);
}

bool SelectionReplies::AnswerPurchase(int32_t result, uint32_t itemId) {
    switch (result) {
        case 0:
            PurchaseMenuGUIComp::ShowTipMsg(itemId);
            return true;
        case kResultPayTokenExpired:
            PopupGUI::ShowLocalizedMessage("TEXT_PayToken_Expire");
            return false;
        case kResultNotEnough: {
            const ShopModel* shop =
                ConfigCenter::self != nullptr ? ConfigCenter::self->GetShopModel() : nullptr;
            const PkgCS::ItemInfo* item = shop != nullptr ? shop->GetItemInfo(itemId) : nullptr;
            if (item != nullptr) {
                PopupGUI::ShowNotEnoughMsg(item->value2 != 0 ? kPayCrystals : kPayCoins, nullptr);
            }
            return false;
        }
        default:
            PopupGUI::ShowNetworkError(result);
            return false;
    }
}

bool SelectionReplies::TakePendingPointItem(int32_t type, int32_t result, uint32_t& granted) {
    if (ProfileManager::self == nullptr) {
        return false;
    }
    PlayerData& player = ProfileManager::self->GetPlayerData();
    if (player.GetPendingPointItemType() != type) {
        return false;
    }
    // The pending type is cleared before the result is looked at, so a refused purchase uses it up
    // too, and a repeated reply stops at the type check above.
    player.SetPendingPointItemType(PlayerData::kNoPendingPointItem);
    const PointItemData* item = player.GetPointItemByType(static_cast<uint32_t>(type));
    if (item == nullptr || result != 0) {
        return false;
    }
    // The first value after the type is the role or mount the item grants.
    granted = item->values[0];
    return true;
}

bool SelectionReplies::PurchaseGrant(const Zudad::Event& event, bool pageShown, int32_t pointItemType,
                                     uint32_t firstItem, uint32_t lastItem, uint32_t& granted) {
    const int32_t result = ResultOf(event);
    // With the page closed no message is shown, whatever the result; granted is written only when
    // true returns.
    if (!pageShown) {
        return TakePendingPointItem(pointItemType, result, granted);
    }
    PopupGUI::HideNetworkLoad();
    const uint32_t itemId = PurchasedItemOf(event);
    // The range test comes first, so an item outside this owner's range short-circuits before
    // AnswerPurchase and shows neither tip nor error here.
    if (itemId < firstItem || itemId > lastItem || !AnswerPurchase(result, itemId)) {
        return false;
    }
    // Turns the shop id into a zero-based index: with firstItem 2001, item 2003 grants 2.
    granted = itemId - firstItem;
    return true;
}

bool SelectionReplies::AnswerSelection(int32_t result) {
    PopupGUI::HideNetworkLoad();
    if (result != 0) {
        PopupGUI::ShowNetworkError(result);
        return false;
    }
    return true;
}

} // namespace HalvornGame
