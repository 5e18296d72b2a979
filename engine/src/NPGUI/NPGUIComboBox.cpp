#include "NPGUIComboBox.h"

NP_IMPLEMENT_RTTI(NPGUIComboBox, NPGUILabel)
NP_IMPLEMENT_GUI_FACTORY(NPGUIComboBox)
NP_IMPLEMENT_GUI_TEMPLATES(NPGUIComboBox)

NPGUIComboBox::NPGUIComboBox(NPGUIWindow* ownerWindow) : NPGUILabel(ownerWindow) {
    SetInternalChildren(true);
}

NPGUIComboBox::~NPGUIComboBox() = default;
