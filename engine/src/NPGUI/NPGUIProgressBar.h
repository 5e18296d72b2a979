#pragma once

#include "NPGUILabel.h"

/// A label with a progress value drawn as a bar. It holds only what the control base gives it for
/// now, so that layouts and templates naming the class load; its own properties and behaviour come
/// with the class itself.
class NPGUIProgressBar : public NPGUILabel {
public:
    NP_DECLARE_RTTI
    NP_DECLARE_GUI_FACTORY
    NP_DECLARE_GUI_TEMPLATES

    explicit NPGUIProgressBar(NPGUIWindow* ownerWindow = nullptr);
    ~NPGUIProgressBar() override;
};
