#pragma once

#include <cstdint>

namespace Zudad {
class Event;
}

namespace HalvornGame {

// What the role, mount and pet owners read of the replies to the requests their pages send, and
// the answers the role and mount owners share.
class SelectionReplies {
public:
    static constexpr int32_t kResultPayTokenExpired = -10;
    static constexpr int32_t kResultPetLimit = -8;
    static constexpr int32_t kResultNotEnough = -5;
    // The not-enough box's currencies.
    static constexpr int32_t kPayCrystals = 0;
    static constexpr int32_t kPayCoins = 1;
    // Point-item types whose use waits for a purchase reply.
    static constexpr int32_t kPointItemRole = 4;
    static constexpr int32_t kPointItemMount = 5;
    static constexpr int32_t kPointItemPet = 6;

    // The reply's result code; a reply without payload counts as a failure (-1).
    static int32_t ResultOf(const Zudad::Event& event);
    // The item id a purchase reply names; 0 when it names none.
    static uint32_t PurchasedItemOf(const Zudad::Event& event);
    // The new pet a successful egg purchase brought; 0 when it names none.
    static uint64_t HatchedPetOf(const Zudad::Event& event);
    // The value a plain payload points at, or 0 without one.
    static uint16_t U16Of(const Zudad::Event& event);
    static uint32_t U32Of(const Zudad::Event& event);
    static uint64_t U64Of(const Zudad::Event& event);

    // A role or mount purchase refused: the pay token, the currency short (crystals when the item
    // has a crystal price, else coins; nothing for an item the shop does not know) or the result's
    // network text. Returns whether the purchase went through (result 0); the tip of the item is
    // then shown.
    static bool AnswerPurchase(int32_t result, uint32_t itemId);
    // A purchase reply while the role or mount page is closed: a pending point item of the type is
    // taken (the pending type goes back to none), and when the player owns a point item of that
    // type and the purchase went through, granted receives what the item grants and true returns.
    static bool TakePendingPointItem(int32_t type, int32_t result, uint32_t& granted);
    // A purchase reply to the role or mount owner. Page shown: the network wait goes, and for an
    // item of firstItem..lastItem AnswerPurchase answers; the bought one is item - firstItem. Page
    // closed: TakePendingPointItem with pointItemType. True when granted names what the page
    // gets.
    static bool PurchaseGrant(const Zudad::Event& event, bool pageShown, int32_t pointItemType,
                              uint32_t firstItem, uint32_t lastItem, uint32_t& granted);
    // The network wait is taken down, and a refused selection shows the result's text. Returns
    // whether the selection went through.
    static bool AnswerSelection(int32_t result);
};

} // namespace HalvornGame
