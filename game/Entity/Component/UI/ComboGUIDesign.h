#pragma once

#include "DirectlyPopupGUIInterface.h"

// The treasure box page's looks: its layout and the root panel it pops up with.
// A design class is only ever built as its behaviour class, which defines CreateInstance and Create.
class ComboGUIDesign : public HalvornGame::DirectlyPopupGUIInterface {
public:
    NP_DECLARE_RTTI

    static constexpr const char* kLayoutFile = "Layout/TreasureBox_new_3.npLayout";

    // Adds the page from its layout to the desktop.
    static NPGUIWindow* CreateInstance();
    static NPGUIWindow* Create();

    void OnLoadChildren(NPGUIEventArgs& args) override;

protected:
    ComboGUIDesign() = default;
};
