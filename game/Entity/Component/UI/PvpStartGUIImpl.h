#pragma once

#include "GameGUIWinInterface.h"

namespace HalvornGame {

// The world matching page as its owner sees it: both players, the match and ready animations and
// the start of the run. Its looks come with the page itself; until then it is a bare page of its
// layout whose animations end at once.
class PvpStartGUIImpl : public GameGUIWinInterface {
public:
    NP_DECLARE_RTTI

    static constexpr const char* kLayoutFile = "Layout/PVPstart.npLayout";

    // Adds the page to the desktop (bare when the content lacks its layout).
    static NPGUIWindow* CreateInstance();

    ~PvpStartGUIImpl() override;

    // Shows both sides of the profile's challenge record with the match animation.
    virtual void UpdateMatchInfo();
    // The rival is ready: the ready animation, whose end starts the battle.
    virtual void PlayReadyAnim();
    // Leaves the menus for the match run.
    virtual void StartChallenge();
};

} // namespace HalvornGame
