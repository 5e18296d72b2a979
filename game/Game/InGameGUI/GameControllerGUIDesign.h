#pragma once

#include "GameGUIWinInterface.h"

// The pause page's looks: its layout.
// A design class is only ever built as its behaviour class, which defines Create.
class GameControllerGUIDesign : public HalvornGame::GameGUIWinInterface {
public:
    NP_DECLARE_RTTI

    static constexpr const char* kLayoutFile = "Layout/Pause_new_3.npLayout";

    // Adds the page from its layout to the desktop.
    static NPGUIWindow* CreateInstance();
    static NPGUIWindow* Create();

protected:
    GameControllerGUIDesign() = default;
};
