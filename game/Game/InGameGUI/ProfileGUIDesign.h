#pragma once

#include "ParticleGUIInterface.h"

// The run settlement page's looks: its layout and the anchor of its particle effect.
// A design class is only ever built as its behaviour class, which defines CreateInstance and Create.
class ProfileGUIDesign : public HalvornGame::ParticleGUIInterface {
public:
    NP_DECLARE_RTTI

    static constexpr const char* kLayoutFile = "Layout/RunResult.npLayout";

    // Adds the page from its layout to the desktop.
    static NPGUIWindow* CreateInstance();
    static NPGUIWindow* Create();

    void OnLoadChildren(NPGUIEventArgs& args) override;

protected:
    ProfileGUIDesign() = default;
};
