#pragma once

#include "SelectionListWindow.h"

// The mount selection page's layout: the mount list and the Done button, both bound by the shared
// list window. Mounts have no skill overlay.
class MountSelectionGUIDesign : public HalvornGame::SelectionListWindow {
public:
    NP_DECLARE_RTTI
    static constexpr const char* kLayoutFile = "Layout/MountSelect_new_3.npLayout";

    static NPGUIWindow* CreateInstance();
    // The layout's factory: the page's behaviour class.
    static NPGUIWindow* Create();

    explicit MountSelectionGUIDesign(const HalvornGame::SelectionKind& kind);
    ~MountSelectionGUIDesign() override;
};
