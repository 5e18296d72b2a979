#pragma once

#include "GameGUIComponent.h"

namespace HalvornGame {

// Owner of the login reward page (the week of login gifts): the main menu queues it, and each
// show fills the page anew.
class LoginRewardUIComp : public GameGUIComponent {
public:
    static const Zudad::RTTI TYPE;
    static constexpr PanelType kPanelType = 28;

    LoginRewardUIComp();
    ~LoginRewardUIComp() override;

    void OnEvent(Zudad::Event* event) override;
    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    // The base show, then the page is filled from the login rewards.
    void OnReqShow(Zudad::Event* event) override;
};

} // namespace HalvornGame
