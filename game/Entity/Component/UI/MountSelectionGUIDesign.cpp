/*
 * Creates the mount selection page from its layout file, with Create as the factory, so the window
 * built is a MountSelectionGUIImpl although this base class starts the load.
 */
#include "MountSelectionGUIDesign.h"

#include "MountSelectionGUIImpl.h"

NP_IMPLEMENT_RTTI(MountSelectionGUIDesign, HalvornGame::SelectionListWindow)

NPGUIWindow* MountSelectionGUIDesign::CreateInstance() {
    return LoadOrBarePage(kLayoutFile, &Create);
}

NPGUIWindow* MountSelectionGUIDesign::Create() {
    return new HalvornGame::MountSelectionGUIImpl();
}

MountSelectionGUIDesign::MountSelectionGUIDesign(const HalvornGame::SelectionKind& kind)
    : SelectionListWindow(kind) {}

MountSelectionGUIDesign::~MountSelectionGUIDesign() = default;
