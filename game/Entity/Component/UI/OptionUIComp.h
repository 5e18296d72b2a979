#pragma once

#include "GameGUIComponent.h"

namespace HalvornGame {

struct NetEventData;

// Owner of the options page. It carries the one option kept on the server, whether friends may
// send the player wings: it sends the change and applies the server's answer to the player's own
// rank entry.
class OptionUIComp : public GameGUIComponent {
public:
    static const Zudad::RTTI TYPE;
    static constexpr PanelType kPanelType = 10;
    // The answer to a receive-wings change sent from the options page.
    static constexpr int32_t kEventSwitchReceiveSwing = 264;

    OptionUIComp();
    ~OptionUIComp() override;

    void OnEvent(Zudad::Event* event) override;
    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;

    // Asks the server to let friends send wings (on) or to refuse them; nothing, and no wait
    // overlay, before the player's own rank entry exists.
    void SwitchReceiveSwingStatus(bool on);
    // The server's answer: on success the own rank entry takes the switch's current position.
    void OnSwitchReceiveSwingStatus(const NetEventData* reply);
};

} // namespace HalvornGame
