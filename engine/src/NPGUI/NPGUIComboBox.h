#pragma once

#include "NPGUILabel.h"

/// A label that drops a list to choose from; it builds its own children. It holds only what the
/// control base gives it for now, so that layouts and templates naming the class load; its own
/// properties and behaviour come with the class itself.
class NPGUIComboBox : public NPGUILabel {
public:
    NP_DECLARE_RTTI
    NP_DECLARE_GUI_FACTORY
    NP_DECLARE_GUI_TEMPLATES

    explicit NPGUIComboBox(NPGUIWindow* ownerWindow = nullptr);
    ~NPGUIComboBox() override;
};
