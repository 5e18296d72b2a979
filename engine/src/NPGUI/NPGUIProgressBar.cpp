#include "NPGUIProgressBar.h"

NP_IMPLEMENT_RTTI(NPGUIProgressBar, NPGUILabel)
NP_IMPLEMENT_GUI_FACTORY(NPGUIProgressBar)
NP_IMPLEMENT_GUI_TEMPLATES(NPGUIProgressBar)

NPGUIProgressBar::NPGUIProgressBar(NPGUIWindow* ownerWindow) : NPGUILabel(ownerWindow) {}

NPGUIProgressBar::~NPGUIProgressBar() = default;
