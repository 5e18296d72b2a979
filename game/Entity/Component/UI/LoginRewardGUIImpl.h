#pragma once

#include <cstdint>
#include <string>

#include "LoginRewardGUIDesign.h"

namespace HalvornGame {

struct GiftBag;

// The login reward page: one text row per login day naming that day's gifts, and a close button
// that ends the queued page.
class LoginRewardGUIImpl : public ::LoginRewardGUIDesign {
public:
    NP_DECLARE_RTTI

    // The label of each day panel that shows its row.
    static constexpr const char* kGiftLabel = "lab_GiftText";

    ~LoginRewardGUIImpl() override;

    void OnEventButtonClick(NPGUIEventArgs& args) override;
    // Fills every day's row from the login rewards' gift bags; a day without a bag shows none.
    void UpdateUI();

    // The row of one day: its gifts in order, each with its count, joined by ", "; kinds the page
    // does not show are left out.
    static std::string GiftRowText(uint32_t day, const GiftBag* bag);
};

} // namespace HalvornGame
