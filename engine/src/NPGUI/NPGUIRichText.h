#pragma once

#include "NPGUILabel.h"

/// A label of mixed text runs and icons. It holds only what the control base gives it for now, so
/// that layouts and templates naming the class load; its own properties and behaviour come with the
/// class itself.
class NPGUIRichText : public NPGUILabel {
public:
    NP_DECLARE_RTTI
    NP_DECLARE_GUI_FACTORY
    NP_DECLARE_GUI_TEMPLATES

    explicit NPGUIRichText(NPGUIWindow* ownerWindow = nullptr);
    ~NPGUIRichText() override;
};
