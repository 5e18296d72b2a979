#include "NPGUIMultiEditBox.h"

NP_IMPLEMENT_RTTI(NPGUIMultiEditBox, NPGUIEditBox)
NP_IMPLEMENT_GUI_FACTORY(NPGUIMultiEditBox)
NP_IMPLEMENT_GUI_TEMPLATES(NPGUIMultiEditBox)

NPGUIMultiEditBox::NPGUIMultiEditBox(NPGUIWindow* ownerWindow) : NPGUIEditBox(ownerWindow) {}

NPGUIMultiEditBox::~NPGUIMultiEditBox() = default;
