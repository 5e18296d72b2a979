#pragma once

#include "GameGUIComponent.h"

namespace HalvornGame {

// Owner of the currency exchange pop-up on the main menu's "Purchase" entity (overlay page 1):
// each show request names the kind of pack (1 coins, 2 hearts); a purchase answer while the page
// is shown toasts the pack on success and shows the refusal's text otherwise.
class PurchaseUIComp : public GameGUIComponent {
public:
    static const Zudad::RTTI TYPE;
    static constexpr PanelType kPanelType = 20;

    PurchaseUIComp();
    ~PurchaseUIComp() override;

    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    void OnEvent(Zudad::Event* event) override;
    // The kind from the request's payload (a pointer to the kind), then the base show.
    void OnReqShow(Zudad::Event* event) override;

private:
    void OnPurchaseReply(const Zudad::Event& event);
};

} // namespace HalvornGame
