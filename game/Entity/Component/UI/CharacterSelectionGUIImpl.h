#pragma once

#include <cstdint>

#include "GameGUIWinInterface.h"

namespace HalvornGame {

// The role selection page as its owner drives it. The page sends the select and purchase requests
// itself; the owner hands it the replies' outcomes. Until the page's looks come, the page is a
// bare window on which these calls change nothing.
class CharacterSelectionGUIImpl : public GameGUIWinInterface {
public:
    NP_DECLARE_RTTI
    static constexpr const char* kLayoutFile = "Layout/CharacterSelect_new_3.npLayout";
    static NPGUIWindow* CreateInstance();

    ~CharacterSelectionGUIImpl() override;

    // A role was upgraded elsewhere (the preparation or level-up page).
    virtual void RefreshRole(uint16_t /*role*/) {}
    virtual void ReqShowSkillPanel(uint16_t /*role*/) {}
    // A list item's count-down ended.
    virtual void RefreshCharacterSelectInfo() {}
    // The shop's item list arrived: the roles' prices and order.
    virtual void InitSelectionList() {}
    // The role is the player's now.
    virtual void ReqPurchaseSuccess(uint16_t /*role*/) {}
    // The selection was accepted: the page leaves.
    virtual void ReqHide() {}
};

} // namespace HalvornGame
