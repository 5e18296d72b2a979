#pragma once

#include "NPGUICheckBox.h"

/// A check box that unchecks the others of its group. It holds only what the control base gives it
/// for now, so that layouts and templates naming the class load; its own properties and behaviour
/// come with the class itself.
class NPGUIRadioBox : public NPGUICheckBox {
public:
    NP_DECLARE_RTTI
    NP_DECLARE_GUI_FACTORY
    NP_DECLARE_GUI_TEMPLATES

    explicit NPGUIRadioBox(NPGUIWindow* ownerWindow = nullptr);
    ~NPGUIRadioBox() override;
};
