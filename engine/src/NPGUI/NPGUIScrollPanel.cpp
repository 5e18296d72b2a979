#include "NPGUIScrollPanel.h"

NP_IMPLEMENT_RTTI(NPGUIScrollPanel, NPGUIScrollable)
NP_IMPLEMENT_GUI_FACTORY(NPGUIScrollPanel)
NP_IMPLEMENT_GUI_TEMPLATES(NPGUIScrollPanel)

NPGUIScrollPanel::NPGUIScrollPanel(NPGUIWindow* ownerWindow) : NPGUIScrollable(ownerWindow) {}

NPGUIScrollPanel::~NPGUIScrollPanel() = default;
