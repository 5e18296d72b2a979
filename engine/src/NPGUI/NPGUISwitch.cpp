#include "NPGUISwitch.h"

NP_IMPLEMENT_RTTI(NPGUISwitch, NPGUIControl)
NP_IMPLEMENT_GUI_FACTORY(NPGUISwitch)
NP_IMPLEMENT_GUI_TEMPLATES(NPGUISwitch)

NPGUISwitch::NPGUISwitch(NPGUIWindow* ownerWindow) : NPGUIControl(ownerWindow) {
    SetInternalChildren(true);
}

NPGUISwitch::~NPGUISwitch() = default;
