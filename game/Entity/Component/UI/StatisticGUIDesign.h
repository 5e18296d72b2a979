#pragma once

#include "GameGUIWinInterface.h"

// The statistics page's looks. It binds nothing itself: its behaviour class binds the bars and
// labels after the window has loaded. A design class is only ever built as its behaviour class,
// which defines Create.
class StatisticGUIDesign : public HalvornGame::GameGUIWinInterface {
public:
    NP_DECLARE_RTTI

    static constexpr const char* kLayoutFile = "Layout/UI_Static_new_3.npLayout";

    // Adds the page to the desktop, from its layout when the content has it.
    static NPGUIWindow* CreateInstance();
    static NPGUIWindow* Create();

protected:
    StatisticGUIDesign() = default;
};
