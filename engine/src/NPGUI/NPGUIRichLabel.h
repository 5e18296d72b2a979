#pragma once

#include "NPGUILabelCondition.h"

/// A condition label laid out as rich text. It holds only what the control base gives it for now,
/// so that layouts and templates naming the class load; its own properties and behaviour come with
/// the class itself.
class NPGUIRichLabel : public NPGUILabelCondition {
public:
    NP_DECLARE_RTTI
    NP_DECLARE_GUI_FACTORY
    NP_DECLARE_GUI_TEMPLATES

    explicit NPGUIRichLabel(NPGUIWindow* ownerWindow = nullptr);
    ~NPGUIRichLabel() override;
};
