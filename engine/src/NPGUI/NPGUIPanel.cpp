/*
 * Defines the bare container type, which hands its owner window on to NPGUIControl.
 */
#include "NPGUIPanel.h"

NP_IMPLEMENT_RTTI(NPGUIPanel, NPGUIControl)
NP_IMPLEMENT_GUI_FACTORY(NPGUIPanel)
NP_IMPLEMENT_GUI_TEMPLATES(NPGUIPanel)

NPGUIPanel::NPGUIPanel(NPGUIWindow* ownerWindow) : NPGUIControl(ownerWindow) {}

NPGUIPanel::~NPGUIPanel() = default;
