#include "NPGUIToggle.h"

NP_IMPLEMENT_RTTI(NPGUIToggle, NPGUIButton)
NP_IMPLEMENT_GUI_FACTORY(NPGUIToggle)
NP_IMPLEMENT_GUI_TEMPLATES(NPGUIToggle)

NPGUIToggle::NPGUIToggle(NPGUIWindow* ownerWindow) : NPGUIButton(ownerWindow) {}

NPGUIToggle::~NPGUIToggle() = default;
