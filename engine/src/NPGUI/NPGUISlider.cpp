#include "NPGUISlider.h"

NP_IMPLEMENT_RTTI(NPGUISlider, NPGUIControl)
NP_IMPLEMENT_GUI_FACTORY(NPGUISlider)
NP_IMPLEMENT_GUI_TEMPLATES(NPGUISlider)

NPGUISlider::NPGUISlider(NPGUIWindow* ownerWindow) : NPGUIControl(ownerWindow) {
    SetInternalChildren(true);
}

NPGUISlider::~NPGUISlider() = default;
