#pragma once

#include "ParticleGUIInterface.h"

namespace HalvornGame {

// The panel shown in the run while a finished world match waits for its settlement. Its owner
// only shows and hides it; its looks come with the page itself.
class PvpWaitingGUIImpl : public ParticleGUIInterface {
public:
    NP_DECLARE_RTTI

    static constexpr const char* kLayoutFile = "Layout/PVPWaiting.npLayout";

    // Adds the page to the desktop (bare when the content lacks its layout).
    static NPGUIWindow* CreateInstance();

    ~PvpWaitingGUIImpl() override;
};

} // namespace HalvornGame
