#pragma once

#include "NPGUIControl.h"
#include "NPGUITemplate.h"

/// The text control from which every text-showing control derives. It holds only what the control
/// base gives it for now, so that layouts and templates naming the class load; its own properties
/// and behaviour come with the class itself.
class NPGUILabel : public NPGUIControl {
public:
    NP_DECLARE_RTTI
    NP_DECLARE_GUI_FACTORY
    NP_DECLARE_GUI_TEMPLATES

    explicit NPGUILabel(NPGUIWindow* ownerWindow = nullptr);
    ~NPGUILabel() override;
};
