#pragma once

#include "NPGUIControl.h"
#include "NPGUITemplate.h"

/// The plain container: a control with no behaviour of its own, the element most layouts are built
/// from, and the base of windows, pages, list items and the desktop. Pages and tab pages share its
/// templates.
class NPGUIPanel : public NPGUIControl {
public:
    NP_DECLARE_RTTI
    NP_DECLARE_GUI_FACTORY
    NP_DECLARE_GUI_TEMPLATES

    explicit NPGUIPanel(NPGUIWindow* ownerWindow = nullptr);
    ~NPGUIPanel() override;
};
