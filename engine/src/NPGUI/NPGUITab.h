#pragma once

#include "NPGUIControl.h"
#include "NPGUITemplate.h"

/// Pages chosen by a row of toggles. It holds only what the control base gives it for now, so that
/// layouts and templates naming the class load; its own properties and behaviour come with the
/// class itself.
class NPGUITab : public NPGUIControl {
public:
    NP_DECLARE_RTTI
    NP_DECLARE_GUI_FACTORY
    NP_DECLARE_GUI_TEMPLATES

    explicit NPGUITab(NPGUIWindow* ownerWindow = nullptr);
    ~NPGUITab() override;
};
