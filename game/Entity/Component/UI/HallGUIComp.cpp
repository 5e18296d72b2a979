#include "HallGUIComp.h"

#include "NetworkOpManager.h"

// TODO(hall logic): the hall's owner; for now it only owns its page.
namespace HalvornGame {

const Zudad::RTTI HallGUIComp::TYPE("HallGUIComp", &GameGUIComponent::TYPE);

HallGUIComp::HallGUIComp() : GameGUIComponent(kPanelType) {}

HallGUIComp::~HallGUIComp() = default;

const Zudad::RTTI* HallGUIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* HallGUIComp::Clone() const {
    return new HallGUIComp();
}

void HallGUIComp::OnFinalize() {
    GameGUIComponent::OnFinalize();
}

void HallGUIComp::OnEvent(Zudad::Event* event) {
    GameGUIComponent::OnEvent(event);
}

void HallGUIComp::OnReqShow(Zudad::Event* event) {
    GameGUIComponent::OnReqShow(event);
}

void HallGUIComp::CalReqInviteProbability() {}
void HallGUIComp::UpdateLuckyCharm(uint32_t count) {(void)count;}
void HallGUIComp::OnSendSwing(const NetEventData& reply) {(void)reply;}
void HallGUIComp::OnSwitchReceiveSwingStatus(const NetEventData& reply) {(void)reply;}
void HallGUIComp::ProcessLocating(int32_t code) {(void)code;}
void HallGUIComp::OnLBSTimeOut(int32_t button, int64_t data) {(void)button;(void)data;}
void HallGUIComp::SendSwing(const std::string& friendId, int32_t rankType) {(void)friendId;(void)rankType;}
void HallGUIComp::InviteFriend(bool fromGuide) {(void)fromGuide;}
void HallGUIComp::TryShowMarqueeAndReport() {}
int32_t HallGUIComp::ReqStartTrialCheck(bool confirm) {(void)confirm; return 0; }
void HallGUIComp::MenuCloseCheck(MenuDirectShowState page) {(void)page;}
void HallGUIComp::TryShareSendTicket() {}
void HallGUIComp::OnTryShareSendTicket(int32_t button, int64_t data) {(void)button;(void)data;}
void HallGUIComp::SwitchReceiveSwingStatus() {}
bool HallGUIComp::CheckForGuide() { return false; }
void HallGUIComp::TryShowContinuousLogin() {}
void HallGUIComp::ShowNotice() {}
int32_t HallGUIComp::RequestLBS(bool flag) {(void)flag; return 0; }
void HallGUIComp::ShowAchievementInfo(const std::string& accountId, int32_t value) {(void)accountId;(void)value;}
void HallGUIComp::ShowDailyReport() {}

} // namespace HalvornGame
