#pragma once

#include "NPGUIScrollable.h"

/// A panel whose content scrolls vertically. It holds only what the control base gives it for now,
/// so that layouts and templates naming the class load; its own properties and behaviour come with
/// the class itself.
class NPGUIScrollPanel : public NPGUIScrollable {
public:
    NP_DECLARE_RTTI
    NP_DECLARE_GUI_FACTORY
    NP_DECLARE_GUI_TEMPLATES

    explicit NPGUIScrollPanel(NPGUIWindow* ownerWindow = nullptr);
    ~NPGUIScrollPanel() override;
};
