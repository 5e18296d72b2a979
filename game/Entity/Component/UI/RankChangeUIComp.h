#pragma once

#include "GameGUIComponent.h"

namespace HalvornGame {

// Owner of the rank change page, shown in the run's world after the settlement page when the run
// overtook friends: each show fills the page, and the page's last close is reported (10/63).
class RankChangeUIComp : public GameGUIComponent {
public:
    static const Zudad::RTTI TYPE;
    static constexpr PanelType kPanelType = 14;

    RankChangeUIComp();
    ~RankChangeUIComp() override;

    void OnEvent(Zudad::Event* event) override;
    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    // The base show, then the page is filled from the current overtaken friend.
    void OnReqShow(Zudad::Event* event) override;

    // The run controller goes on to where the player chose on the settlement page.
    void Close();
};

} // namespace HalvornGame
