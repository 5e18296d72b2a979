#include "NPGUIButton.h"

NP_IMPLEMENT_RTTI(NPGUIButton, NPGUILabel)
NP_IMPLEMENT_GUI_FACTORY(NPGUIButton)
NP_IMPLEMENT_GUI_TEMPLATES(NPGUIButton)

NPGUIButton::NPGUIButton(NPGUIWindow* ownerWindow) : NPGUILabel(ownerWindow) {}

NPGUIButton::~NPGUIButton() = default;
