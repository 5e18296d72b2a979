#pragma once

#include <cstdint>

#include "LoginRewardGUIDesign.h"

class NPGUIPictureCondition;

namespace HalvornGame {

// The login reward page: the card of a gift granted at login, shown once, then the week of login
// gifts with the days already received, today's gift and, for a Zimo privilege, today's larger
// count. Closing it ends the main menu's queued page.
class LoginRewardGUIImpl : public ::LoginRewardGUIDesign {
public:
    NP_DECLARE_RTTI

    // Icon indices of the gift kinds in the card's and the days' icon lists; the run items' block
    // (ShopItemIcons) starts at kIconFirstItem.
    static constexpr uint32_t kIconCrystals = 4;
    static constexpr uint32_t kIconGold = 5;
    static constexpr uint32_t kIconPlainGift = 6;
    static constexpr uint32_t kIconWings = 7;
    static constexpr uint32_t kIconFirstItem = 8;

    ~LoginRewardGUIImpl() override;

    void OnEventButtonClick(NPGUIEventArgs& args) override;
    // Fills the page anew: the owner calls it at every show.
    void UpdateUI();

    // Whether the player sees the privileged week: a login privilege on a Zimo login.
    static bool IsPrivileged();
    // A day's count as a privileged player gets it: 1.2 times, rounded up unless the fraction is
    // a float's noise.
    static uint32_t PrivilegedCount(uint32_t count);
    // Shows a shop item's icon; an item with no picture in the list leaves the icon as it was.
    static void ShowShopItemIcon(NPGUIPictureCondition* icon, uint32_t itemId);
    // Shows the icon of a counted gift kind (coins, wings, crystals, a shop item); false for any
    // other kind, whose icon is left as it was.
    static bool ShowGiftIcon(NPGUIPictureCondition* icon, int32_t kind, uint32_t itemId);

private:
    void UpdateGiftCard();
    void UpdateDay(int32_t index, int64_t today, bool privileged);
    void ShowWeek(bool week);
};

} // namespace HalvornGame
