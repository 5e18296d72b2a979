#pragma once

#include <cstdint>
#include <string>

#include "BaseFrameGUIDesign.h"
#include "NPVector2.h"

class NPGUIControl;

namespace HalvornGame {

class PlayerData;

// The main menu's top bar: coins, crystals, the five heart slots with their regeneration countdown
// and the hopping heart, the match points with a pet picture and a saying (shown while a match page
// is up), the background's particle effect, and the buttons for coins, hearts, the points shop and
// the way home. It reads the account data only; the regeneration clock is the profile's.
class BaseFrameGUIImpl : public ::BaseFrameGUIDesign {
public:
    NP_DECLARE_RTTI

    // The countdown is written only when the seconds change, so that the frames in between draw
    // the bar without touching the heap.
    static constexpr int32_t kCountdownTextSize = 16;

    BaseFrameGUIImpl();
    ~BaseFrameGUIImpl() override;

    void OnLoadChildren(NPGUIEventArgs& args) override;
    void OnEventButtonClick(NPGUIEventArgs& args) override;
    void OnEventAnimStop(NPGUIEventArgs& args) override;

    void RefreshCoinInfo();
    void RefreshCrystalInfo();
    void UpdatePVPPoint();
    // The heart slots and the "MAX" / "+n" label; nothing while a start-of-run request waits for
    // its answer (the count is about to change twice).
    void UpdateFreeSwingNum();
    // Every frame from the owner: the regeneration countdown while the hearts regenerate.
    void UpdateFreeSwingCountdown();
    // Writes a countdown of seconds left when it differs from the last one, and moves the refill on.
    void ShowFreeSwingCountdown(uint32_t secondsLeft);
    void InitAllLifeAddActor();
    // The refilling heart's stage for the time left, on the next empty slot.
    void PlayAddLifeActor(bool animated);
    // Chooses the full slot the hopping heart goes to next; -1 when no slot is full.
    int16_t GetLifeActorNum();
    void PlayLifeActor();
    // The screen point a flying heart starts from: the next empty slot, or the count label when
    // the slots are all full and more.
    NPVector2 GetHeartPosition();
    // The points-shop entry, shown while a match page is up.
    void ShowPointMall(bool show);
    // The background's effect: snow or falling stars, nothing for the others.
    void ShowBGPAnim();
    // PanelTopInfo's visibility, at once, with its show or hide handler.
    void SetTopInfoVisible(bool visible);
    // Whether the buttons leading to pages the menu lacks are enabled.
    void RefreshButtonsEnabled();

    // The text the countdown label shows for seconds left: minutes, ":", two-digit seconds.
    static void FormatCountdown(uint32_t secondsLeft, char (&text)[kCountdownTextSize]);

    int32_t GetLastCountdown() const { return m_LastCountdown; }
    int16_t GetLifeActorSlot() const { return m_LifeActorSlot; }
    bool WasStageShown(int32_t stage) const {
        return stage >= 0 && stage < kLifeSlots && m_StageShown[stage];
    }
    // The stage on show, -1 when none.
    int32_t GetShownStage() const;

private:
    static PlayerData* Player();
    static uint32_t SwingCount();
    static NPVector2 PointOf(NPGUIControl* control);
    static void MoveOnto(NPGUIControl* control, NPGUIControl* target);

    int32_t m_LastCountdown = 0;
    int16_t m_LifeActorSlot = -1;
    bool m_StageShown[kLifeSlots] = {};
};

} // namespace HalvornGame
