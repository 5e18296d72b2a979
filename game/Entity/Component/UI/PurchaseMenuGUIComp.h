#pragma once

#include <cstdint>
#include <string>

#include "GameGUIComponent.h"

namespace HalvornGame {

// Owner of the pre-run preparation page on the main menu's "PurchaseMenu" entity (the state over
// the hall): it hands the page the lucky-charm count when it shows, drives the heart that flies
// once the server has accepted the run, and turns the page away when the hall guide leads back.
class PurchaseMenuGUIComp : public GameGUIComponent {
public:
    static const Zudad::RTTI TYPE;
    static constexpr PanelType kPanelType = 13;

    PurchaseMenuGUIComp();
    ~PurchaseMenuGUIComp() override;

    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    // The base's requests, then: 54 (the heart counter's screen point, while the page is visible)
    // starts the heart, 372 (back to the hall) turns the page away.
    void OnEvent(Zudad::Event* event) override;
    void OnUpdate(float dt) override;
    // The base show, then the lucky-charm count without animation.
    void OnReqShow(Zudad::Event* event) override;

    // The success toast of a bought item: its price after the running sale, and its name. Static:
    // the selection pages toast their purchases the same way.
    static void ShowTipMsg(uint32_t itemId);
    // The success toast of a bought gift box (boxes are never on sale).
    static void ShowGiftBoxTipMsg(uint64_t boxId);
};

} // namespace HalvornGame
