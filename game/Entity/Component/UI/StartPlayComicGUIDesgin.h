#pragma once

#include "GameGUIWinInterface.h"

// The intro comic page's looks: its layout.
// A design class is only ever built as its behaviour class, which defines CreateInstance and Create.
class StartPlayComicGUIDesgin : public HalvornGame::GameGUIWinInterface {
public:
    NP_DECLARE_RTTI

    static constexpr const char* kLayoutFile = "Layout/GameStartComic.npLayout";

    // Adds the page from its layout to the desktop.
    static NPGUIWindow* CreateInstance();
    static NPGUIWindow* Create();

protected:
    StartPlayComicGUIDesgin() = default;
};
