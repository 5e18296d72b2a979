#include "NPGUICheckBox.h"

NP_IMPLEMENT_RTTI(NPGUICheckBox, NPGUIButton)
NP_IMPLEMENT_GUI_FACTORY(NPGUICheckBox)
NP_IMPLEMENT_GUI_TEMPLATES(NPGUICheckBox)

NPGUICheckBox::NPGUICheckBox(NPGUIWindow* ownerWindow) : NPGUIButton(ownerWindow) {}

NPGUICheckBox::~NPGUICheckBox() = default;
