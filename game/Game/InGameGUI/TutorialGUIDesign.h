#pragma once

#include "ParticleGUIInterface.h"

// The tutorial page's looks: its layout on a page that can play a particle effect.
// A design class is only ever built as its behaviour class, which defines CreateInstance and Create.
class TutorialGUIDesign : public HalvornGame::ParticleGUIInterface {
public:
    NP_DECLARE_RTTI

    static constexpr const char* kLayoutFile = "Layout/Novice_new_3.npLayout";

    // Adds the page from its layout to the desktop.
    static NPGUIWindow* CreateInstance();
    static NPGUIWindow* Create();

protected:
    TutorialGUIDesign() = default;
};
