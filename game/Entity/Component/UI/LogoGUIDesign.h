#pragma once

#include "GameGUIWinInterface.h"

// The logo page's looks: its layout and the studio logo's animation.
// A design class is only ever built as its behaviour class, which defines CreateInstance and Create.
class LogoGUIDesign : public HalvornGame::GameGUIWinInterface {
public:
    NP_DECLARE_RTTI

    static constexpr const char* kLayoutFile = "Layout/Logo.npLayout";

    // Adds the page from its layout to the desktop.
    static NPGUIWindow* CreateInstance();
    static NPGUIWindow* Create();

    void OnLoadChildren(NPGUIEventArgs& args) override;

protected:
    LogoGUIDesign() = default;

    NPGUIControl* mLogoAnim = nullptr;
};
