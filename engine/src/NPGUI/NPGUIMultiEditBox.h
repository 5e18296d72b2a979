#pragma once

#include "NPGUIEditBox.h"

/// An edit box laid out over several lines. It holds only what the control base gives it for now,
/// so that layouts and templates naming the class load; its own properties and behaviour come with
/// the class itself.
class NPGUIMultiEditBox : public NPGUIEditBox {
public:
    NP_DECLARE_RTTI
    NP_DECLARE_GUI_FACTORY
    NP_DECLARE_GUI_TEMPLATES

    explicit NPGUIMultiEditBox(NPGUIWindow* ownerWindow = nullptr);
    ~NPGUIMultiEditBox() override;
};
