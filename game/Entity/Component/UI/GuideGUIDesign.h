#pragma once

#include "GameGUIWinInterface.h"

// The hall guide's looks: the hint panels of its layout, bound by name.
// A design class is only ever built as its behaviour class, which defines CreateInstance and Create.
class GuideGUIDesign : public HalvornGame::GameGUIWinInterface {
public:
    NP_DECLARE_RTTI

    static constexpr const char* kLayoutFile = "Layout/Hall_NewGuide.npLayout";
    static constexpr int32_t kPanelType = 41;

    // Adds the page from its layout to the desktop, hidden.
    static NPGUIWindow* CreateInstance();
    static NPGUIWindow* Create();

    void OnLoadChildren(NPGUIEventArgs& args) override;

protected:
    GuideGUIDesign() = default;
};
