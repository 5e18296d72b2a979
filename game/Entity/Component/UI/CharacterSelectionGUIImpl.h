#pragma once

#include <cstdint>

#include "CharacterSelectionGUIDesign.h"

namespace HalvornGame {

// The role selection page: one entry per role in the shop's order and one announcing more roles,
// each for sale, on trial or owned. The page sends the select and purchase requests itself; the
// owner hands it the replies' outcomes. Built bare (without its layout), these calls change nothing.
class CharacterSelectionGUIImpl : public CharacterSelectionGUIDesign {
public:
    NP_DECLARE_RTTI

    CharacterSelectionGUIImpl();
    ~CharacterSelectionGUIImpl() override;

    // The previews of every role but the checked one may go.
    void OnHide(NPGUIEventArgs& args) override;

    // A role was upgraded elsewhere (the preparation or level-up page).
    virtual void RefreshRole(uint16_t role);
    virtual void ReqShowSkillPanel(uint16_t role);
    // A list item's count-down ended.
    virtual void RefreshCharacterSelectInfo();
    // The shop's item list arrived: the roles' prices and order.
    virtual void InitSelectionList();
    // The role is the player's now.
    virtual void ReqPurchaseSuccess(uint16_t role);
    // The selection was accepted: the page leaves.
    virtual void ReqHide();

protected:
    bool OnPageButton(NPGUIControl* sender) override;
};

} // namespace HalvornGame
