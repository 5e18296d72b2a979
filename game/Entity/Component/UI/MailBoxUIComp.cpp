#include "MailBoxUIComp.h"

#include "NoticeData.h"

namespace HalvornGame {

const Zudad::RTTI MailBoxUIComp::TYPE("MailBoxUIComp", &GameGUIComponent::TYPE);

MailBoxUIComp::MailBoxUIComp() : GameGUIComponent(kPanelType) {}

MailBoxUIComp::~MailBoxUIComp() = default;

const Zudad::RTTI* MailBoxUIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* MailBoxUIComp::Clone() const {
    return new MailBoxUIComp();
}

void MailBoxUIComp::OnEvent(Zudad::Event* event) {
    GameGUIComponent::OnEvent(event);
}

void MailBoxUIComp::OnOpenMailBox() {
    m_bOpened = true;
}

bool MailBoxUIComp::TryUpdateFriendMail() {
    return m_FriendState == kFetching;
}

bool MailBoxUIComp::TryUpdateSystemBonus() {
    return m_BonusState == kFetching;
}

bool MailBoxUIComp::TryUpdateSystemNotice() {
    return m_NoticeState == kFetching;
}

void MailBoxUIComp::ReceiveTicket(uint64_t) {}

void MailBoxUIComp::ReceiveAllTickets() {}

void MailBoxUIComp::ReceiveSystemBonus(uint64_t) {}

void MailBoxUIComp::ShowNotice(const NoticeData&) {}

void MailBoxUIComp::OnFinishShowNotice() {}

} // namespace HalvornGame
