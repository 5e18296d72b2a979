#pragma once

#include <cstdint>
#include <vector>

#include "GameObjAIComponent.h"

namespace HalvornGame {

// What the item component is doing: offering the start flight, offering the rescue items (the run's
// scene objects stand still meanwhile) or nothing.
enum E_INGAMEUSEITEMSTATE : int32_t {
    INGAMEUSEITEM_START_OFFER = 0,
    INGAMEUSEITEM_RESCUE_OFFER = 1,
    INGAMEUSEITEM_IDLE = 2,
};

// Applies or offers the special props the player brought into the run: the shell and the start
// rushes when the main run begins, the start flight as a button, and the relay and final flight when
// the runner is about to die. It only talks through events; the runner's components carry out the
// items and the in-run display shows the buttons.
class InGameUseItemAIComp : public GameObjAIComponent {
public:
    static const Zudad::RTTI TYPE;

    // Run-control events (category 5) from the in-run display and to the runner.
    static constexpr int32_t kEventButtonAnimationOver = 180;
    static constexpr int32_t kEventUseShell = 181;
    static constexpr int32_t kEventLuckyShell = 182;
    static constexpr int32_t kEventUseStartFlight = 183;
    static constexpr int32_t kEventStartRush = 184;
    static constexpr int32_t kEventUseRelay = 185;
    static constexpr int32_t kEventLuckyRelay = 186;
    static constexpr int32_t kEventUseFinalFlight = 187;
    static constexpr int32_t kEventLuckyFinalFlight = 188;
    static constexpr int32_t kEventStartRushItem = 191;
    // Page events (category 9) to the in-run display.
    static constexpr int32_t kEventBlinkPropSlot = 58;
    static constexpr int32_t kEventHidePropSlot = 59;
    static constexpr int32_t kEventShowItemButtons = 178;
    static constexpr int32_t kEventHideItemButtons = 179;

    // Item buttons of the in-run display.
    static constexpr int32_t kButtonStartFlight = 0;
    static constexpr int32_t kButtonShell = 1;
    static constexpr int32_t kButtonRelay = 2;
    static constexpr int32_t kButtonFinalFlight = 3;
    // The power-up slot of the start-rush item (slots 0 to 3 are the buttons').
    static constexpr int32_t kSlotStartRushItem = 6;

    void OnEvent(Zudad::Event* event) override;
    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;

    // 5/174: the shell, one start rush or the start flight.
    void ProcessStartItems();
    // 5/176: whether a rescue item can save the runner.
    bool CanSaveByItem() const;
    // 5/177: uses a lucky rescue, uses an owned one at once or offers the owned ones.
    void ProcessSavingItem();
    // 5/180: a button's show animation ran out without a choice.
    void OnButtonAnimationOver();
    // 10/91: a new try keeps nothing of the last one.
    void ResetForRetry();

    // Leaves the current state, then enters the new one; the current state again does nothing.
    void ChangeState(E_INGAMEUSEITEMSTATE next);

    E_INGAMEUSEITEMSTATE GetState() const { return mState; }
    const std::vector<int32_t>& GetButtons() const { return mButtons; }
    bool IsLuckyFinalFlightUsed() const { return mLuckyFinalFlightUsed; }
    bool IsLuckyRelayUsed() const { return mLuckyRelayUsed; }

private:
    void EnterState(E_INGAMEUSEITEMSTATE state);
    void LeaveState(E_INGAMEUSEITEMSTATE state);

    E_INGAMEUSEITEMSTATE mState = INGAMEUSEITEM_IDLE;
    // Sent by address with 9/178 and 9/179; the display reads it during the delivery only.
    std::vector<int32_t> mButtons;
    bool mLuckyFinalFlightUsed = false;
    bool mLuckyRelayUsed = false;
};

} // namespace HalvornGame
