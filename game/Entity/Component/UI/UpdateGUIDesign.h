#pragma once

#include "DirectlyPopupGUIInterface.h"

// The update page's looks: its layout and the root panel it pops up with.
// A design class is only ever built as its behaviour class, which defines CreateInstance and Create.
class UpdateGUIDesign : public HalvornGame::DirectlyPopupGUIInterface {
public:
    NP_DECLARE_RTTI

    static constexpr const char* kLayoutFile = "Layout/Update_new_3.npLayout";

    // Adds the page from its layout to the desktop.
    static NPGUIWindow* CreateInstance();
    static NPGUIWindow* Create();

    void OnLoadChildren(NPGUIEventArgs& args) override;

protected:
    UpdateGUIDesign() = default;
};
