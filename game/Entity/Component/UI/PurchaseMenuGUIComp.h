#pragma once

#include <cstdint>
#include <string>
#include <vector>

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
    // The base's requests, then by id: 54 (the heart counter's screen point) starts the heart and
    // 315-317 (the role, mount and pet selections) redraw the run's bonuses while the page is
    // visible; 153 and 381 redraw the commodities; 221 (a purchase, while visible) and 311 (a task
    // reward) answer the replies; 312 redraws the tasks; 372 turns the page away; 380 opens a gift
    // box's content.
    void OnEvent(Zudad::Event* event) override;
    // The base binds the page; the page's picture files are then listed for loading while hidden.
    void OnFinalize() override;
    // The heart's flight; while the page is hidden, one of its picture files not yet loaded.
    void OnUpdate(float dt) override;
    // The base show, then the lucky-charm count without animation.
    void OnReqShow(Zudad::Event* event) override;

    // The success toast of a bought item: its price after the running sale, and its name. Static:
    // the selection pages toast their purchases the same way.
    static void ShowTipMsg(uint32_t itemId);
    // The success toast of a bought gift box (boxes are never on sale).
    static void ShowGiftBoxTipMsg(uint64_t boxId);

    // Where purchase ids lead: role upgrades below 400, mount upgrades 401-999, point items
    // 5300-5999, gift boxes from 10000.
    static constexpr uint32_t kRoleUpgradeEnd = 400;
    static constexpr uint32_t kMountUpgradeEnd = 1000;
    static constexpr uint32_t kPointItemFirst = 5300;
    static constexpr uint32_t kPointItemLast = 5999;
    static constexpr uint32_t kGiftBoxFirst = 10000;
    static constexpr uint32_t kLuckyCharmItem = 3006;

private:
    void OnPurchaseReply(const Zudad::Event& event);

    // The page's sprite frame files still to load. The hall leads here, so they are decoded while
    // the hall is on screen, one a frame, rather than all in the page's first frame.
    std::vector<uint32_t> mColdFrameFiles;
};

} // namespace HalvornGame
