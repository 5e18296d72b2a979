#pragma once

#include "NPGUIControl.h"
#include "NPGUITemplate.h"

/// Pages swiped sideways, one at a time. It holds only what the control base gives it for now, so
/// that layouts and templates naming the class load; its own properties and behaviour come with the
/// class itself.
class NPGUISwiper : public NPGUIControl {
public:
    NP_DECLARE_RTTI
    NP_DECLARE_GUI_FACTORY
    NP_DECLARE_GUI_TEMPLATES

    explicit NPGUISwiper(NPGUIWindow* ownerWindow = nullptr);
    ~NPGUISwiper() override;
};
