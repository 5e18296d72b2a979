#pragma once

#include "NPGUIControl.h"
#include "NPGUITemplate.h"

/// A value dragged along a track; it builds its own children. It holds only what the control base
/// gives it for now, so that layouts and templates naming the class load; its own properties and
/// behaviour come with the class itself.
class NPGUISlider : public NPGUIControl {
public:
    NP_DECLARE_RTTI
    NP_DECLARE_GUI_FACTORY
    NP_DECLARE_GUI_TEMPLATES

    explicit NPGUISlider(NPGUIWindow* ownerWindow = nullptr);
    ~NPGUISlider() override;
};
