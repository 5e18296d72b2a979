#pragma once

#include "NPGUIControl.h"
#include "NPGUITemplate.h"

/// A control that shows its back frames as a picture. It holds only what the control base gives it
/// for now, so that layouts and templates naming the class load; its own properties and behaviour
/// come with the class itself.
class NPGUIPicture : public NPGUIControl {
public:
    NP_DECLARE_RTTI
    NP_DECLARE_GUI_FACTORY
    NP_DECLARE_GUI_TEMPLATES

    explicit NPGUIPicture(NPGUIWindow* ownerWindow = nullptr);
    ~NPGUIPicture() override;
};
