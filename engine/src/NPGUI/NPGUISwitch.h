#pragma once

#include "NPGUIControl.h"
#include "NPGUITemplate.h"

/// An on/off switch with a dragged knob; it builds its own children. It holds only what the control
/// base gives it for now, so that layouts and templates naming the class load; its own properties
/// and behaviour come with the class itself.
class NPGUISwitch : public NPGUIControl {
public:
    NP_DECLARE_RTTI
    NP_DECLARE_GUI_FACTORY
    NP_DECLARE_GUI_TEMPLATES

    explicit NPGUISwitch(NPGUIWindow* ownerWindow = nullptr);
    ~NPGUISwitch() override;
};
