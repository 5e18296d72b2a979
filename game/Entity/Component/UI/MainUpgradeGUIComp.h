#pragma once

#include "GameGUIComponent.h"

namespace HalvornGame {

// Owner of the level-up page of a role or a mount: hands the page its subject when it shows and
// answers the level purchase while the page is visible (other owners answer the same reply while
// theirs are shown).
class MainUpgradeGUIComp : public GameGUIComponent {
public:
    static const Zudad::RTTI TYPE;
    static constexpr PanelType kPanelType = 42;
    // The show request's 16-bit value: the type in its low byte, this bit for a mount.
    static constexpr uint16_t kMountFlag = 0x100;

    MainUpgradeGUIComp();
    ~MainUpgradeGUIComp() override;

    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    void OnEvent(Zudad::Event* event) override;
    // The base show, then the page's subject from the request's value.
    void OnReqShow(Zudad::Event* event) override;

private:
    void OnPurchaseReply(const Zudad::Event& event);
};

} // namespace HalvornGame
