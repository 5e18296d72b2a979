#include "NPGUIRadioBox.h"

NP_IMPLEMENT_RTTI(NPGUIRadioBox, NPGUICheckBox)
NP_IMPLEMENT_GUI_FACTORY(NPGUIRadioBox)
NP_IMPLEMENT_GUI_TEMPLATES(NPGUIRadioBox)

NPGUIRadioBox::NPGUIRadioBox(NPGUIWindow* ownerWindow) : NPGUICheckBox(ownerWindow) {}

NPGUIRadioBox::~NPGUIRadioBox() = default;
