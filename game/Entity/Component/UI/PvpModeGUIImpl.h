#pragma once

#include "GameGUIWinInterface.h"

namespace HalvornGame {

// The match mode page as its owner sees it: the choice between friend and world matches with
// their "new" marks. Its looks come with the page itself; until then it is a bare page of its
// layout.
class PvpModeGUIImpl : public GameGUIWinInterface {
public:
    NP_DECLARE_RTTI

    static constexpr const char* kLayoutFile = "Layout/PVPmode.npLayout";

    // Adds the page to the desktop (bare when the content lacks its layout).
    static NPGUIWindow* CreateInstance();

    ~PvpModeGUIImpl() override;

    // Redraws the "new" marks of the two match kinds.
    virtual void UpdateNewFlags() {}
};

} // namespace HalvornGame
