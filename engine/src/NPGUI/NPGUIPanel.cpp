#include "NPGUIPanel.h"

NP_IMPLEMENT_RTTI(NPGUIPanel, NPGUIControl)

NPGUIPanel::NPGUIPanel(NPGUIWindow* ownerWindow) : NPGUIControl(ownerWindow) {}

NPGUIPanel::~NPGUIPanel() = default;
