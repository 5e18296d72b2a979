#pragma once

#include "NPGUILabel.h"

/// The pressable label. It holds only what the control base gives it for now, so that layouts and
/// templates naming the class load; its own properties and behaviour come with the class itself.
class NPGUIButton : public NPGUILabel {
public:
    NP_DECLARE_RTTI
    NP_DECLARE_GUI_FACTORY
    NP_DECLARE_GUI_TEMPLATES

    explicit NPGUIButton(NPGUIWindow* ownerWindow = nullptr);
    ~NPGUIButton() override;
};
