#pragma once

#include "PvpModeGUIDesign.h"

namespace HalvornGame {

// The match mode page: world and friend matches in the classic and speed modes. While the world
// arena is open it shows, per mode, a number of players said to be playing; while it is closed the
// world buttons give way to the arena's opening hours. Its owner walks the player through the
// results still due.
class PvpModeGUIImpl : public ::PvpModeGUIDesign {
public:
    NP_DECLARE_RTTI

    ~PvpModeGUIImpl() override;

    void OnShow(NPGUIEventArgs& args) override;
    void OnHide(NPGUIEventArgs& args) override;
    void OnEventButtonClick(NPGUIEventArgs& args) override;

    // Redraws the marks of unseen received challenges.
    virtual void UpdateNewFlags();
    // The arena open or closed by the current slot, its player counts and opening hours.
    void RefreshWorldPVPStatus();
};

} // namespace HalvornGame
