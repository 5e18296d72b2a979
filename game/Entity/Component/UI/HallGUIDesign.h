#pragma once

#include "GameGUIWinInterface.h"

// The hall's looks: the controls of its layout, bound by name.
// A design class is only ever built as its behaviour class, which defines CreateInstance and Create.
class HallGUIDesign : public HalvornGame::GameGUIWinInterface {
public:
    NP_DECLARE_RTTI

    static constexpr const char* kLayoutFile = "Layout/TopWindow_new_3.npLayout";

    // Adds the page from its layout to the desktop.
    static NPGUIWindow* CreateInstance();
    static NPGUIWindow* Create();

    void OnLoadChildren(NPGUIEventArgs& args) override;

protected:
    HallGUIDesign() = default;
};
