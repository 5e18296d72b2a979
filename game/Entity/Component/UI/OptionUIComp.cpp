/*
 * Carries the receive-wings option between the options page and the server. A change puts up the
 * wait overlay and goes out through the network manager; the answer comes back as an event, takes
 * the overlay down and, on success, is written into the player's own rank entries from the page's
 * switch.
 */
#include "OptionUIComp.h"

#include "Event.h"
#include "NPGUISwitch.h"
#include "NetworkOpManager.h"
#include "OptionGUIImpl.h"
#include "PopupGUI.h"
#include "ProfileManager.h"
#include "RankData.h"

namespace HalvornGame {

const Zudad::RTTI OptionUIComp::TYPE("OptionUIComp", &GameGUIComponent::TYPE);

OptionUIComp::OptionUIComp() : GameGUIComponent(kPanelType) {}

OptionUIComp::~OptionUIComp() = default;

const Zudad::RTTI* OptionUIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* OptionUIComp::Clone() const {
    return new OptionUIComp();
}

void OptionUIComp::OnEvent(Zudad::Event* event) {
    GameGUIComponent::OnEvent(event);
    // The event's data may be null; the handler counts that as a failure.
    if (event != nullptr && event->mId == kEventSwitchReceiveSwing) {
        OnSwitchReceiveSwingStatus(static_cast<const NetEventData*>(event->mData));
    }
}

void OptionUIComp::SwitchReceiveSwingStatus(bool on) {
    // Everything the request needs is checked before the overlay goes up, because here only the
    // server's answer takes it down again.
    if (ProfileManager::self == nullptr || ProfileManager::self->GetPlayerRankData(0) == nullptr ||
        NetworkOpManager::self == nullptr) {
        return;
    }
    PopupGUI::ShowNetworkWaiting(true);
    NetworkOpManager::self->OptionSwitchRecvSwingStatus(on);
}

void OptionUIComp::OnSwitchReceiveSwingStatus(const NetEventData* reply) {
    // Hidden before the result is examined, so the overlay goes away on success and on failure
    // alike.
    PopupGUI::HideNetworkLoad();
    // An answer without its record is no success.
    const int32_t result = reply != nullptr ? reply->result : -1;
    if (result != 0) {
        PopupGUI::ShowNetworkError(result);
        return;
    }
    const auto* page = NPDynamicCast<OptionGUIImpl>(mPage);
    const NPGUISwitch* control = page != nullptr ? page->GetFriendsSwitch() : nullptr;
    if (control == nullptr || ProfileManager::self == nullptr) {
        return;
    }
    // The switch may have moved again since the change was sent: its position now is what holds.
    const bool on = control->GetTurnon();
    // The flag is kept in the entries of both rank types, so they are updated together; one that
    // does not exist is skipped.
    for (int32_t type : {0, 1}) {
        if (RankData* own = ProfileManager::self->GetPlayerRankData(type)) {
            own->statusFlags[0] = on;
        }
    }
}

} // namespace HalvornGame
