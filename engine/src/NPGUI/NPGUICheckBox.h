#pragma once

#include "NPGUIButton.h"

/// A button that keeps a checked state. It holds only what the control base gives it for now, so
/// that layouts and templates naming the class load; its own properties and behaviour come with the
/// class itself.
class NPGUICheckBox : public NPGUIButton {
public:
    NP_DECLARE_RTTI
    NP_DECLARE_GUI_FACTORY
    NP_DECLARE_GUI_TEMPLATES

    explicit NPGUICheckBox(NPGUIWindow* ownerWindow = nullptr);
    ~NPGUICheckBox() override;
};
