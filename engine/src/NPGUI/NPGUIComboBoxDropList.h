#pragma once

#include "NPGUIListBoxCol.h"

/// The list a combo box drops down. It holds only what the control base gives it for now, so that
/// layouts and templates naming the class load; its own properties and behaviour come with the
/// class itself.
class NPGUIComboBoxDropList : public NPGUIListBoxCol {
public:
    NP_DECLARE_RTTI
    NP_DECLARE_GUI_FACTORY
    NP_DECLARE_GUI_TEMPLATES

    explicit NPGUIComboBoxDropList(NPGUIWindow* ownerWindow = nullptr);
    ~NPGUIComboBoxDropList() override;
};
