/*
 * Runs the login reward page as a GUI component: events and show requests go to the shared base,
 * and a show request then refills the page.
 */
#include "LoginRewardUIComp.h"

#include "LoginRewardGUIImpl.h"

namespace HalvornGame {

const Zudad::RTTI LoginRewardUIComp::TYPE("LoginRewardUIComp", &GameGUIComponent::TYPE);

LoginRewardUIComp::LoginRewardUIComp() : GameGUIComponent(kPanelType) {}

LoginRewardUIComp::~LoginRewardUIComp() = default;

const Zudad::RTTI* LoginRewardUIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* LoginRewardUIComp::Clone() const {
    return new LoginRewardUIComp();
}

void LoginRewardUIComp::OnEvent(Zudad::Event* event) {
    GameGUIComponent::OnEvent(event);
}

void LoginRewardUIComp::OnReqShow(Zudad::Event* event) {
    GameGUIComponent::OnReqShow(event);
    // mPage is read only after the base has handled the request; a page of another class is not
    // filled.
    if (auto* page = NPDynamicCast<LoginRewardGUIImpl>(mPage)) {
        page->UpdateUI();
    }
}

} // namespace HalvornGame
