#pragma once

#include <cstdint>

#include "GameGUIComponent.h"

namespace HalvornGame {

// Owner of the nearby players page: routes the nearby ranking's replies and notifications, the
// notes (mails of nearby players) and the stranger cards to the page, and answers the removal of
// the player's position.
class LBSRankGUIComp : public GameGUIComponent {
public:
    static const Zudad::RTTI TYPE;
    static constexpr PanelType kPanelType = 30;

    LBSRankGUIComp();
    ~LBSRankGUIComp() override;

    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    // The base's show, then the page's unread-notes badge.
    void OnReqShow(Zudad::Event* event) override;
    // The base's requests, then the replies and notifications by id (the page need not be shown).
    void OnEvent(Zudad::Event* event) override;

    // Empties both nearby lists; the page redraws its counts.
    void ClearLBSRankInfo();
    // The answer to the position-removal success message: the page quits. The page is looked up,
    // not remembered, since the box may be answered after the page is gone.
    static void OnConfirmClearPosSuccess(int32_t code, int64_t userData);

private:
    void OnClearPosition(int32_t result);
};

} // namespace HalvornGame
