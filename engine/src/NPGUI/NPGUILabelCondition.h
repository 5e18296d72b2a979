#pragma once

#include "NPGUILabel.h"

/// A label that shows one of several prepared texts, chosen by an index. It holds only what the
/// control base gives it for now, so that layouts and templates naming the class load; its own
/// properties and behaviour come with the class itself.
class NPGUILabelCondition : public NPGUILabel {
public:
    NP_DECLARE_RTTI
    NP_DECLARE_GUI_FACTORY
    NP_DECLARE_GUI_TEMPLATES

    explicit NPGUILabelCondition(NPGUIWindow* ownerWindow = nullptr);
    ~NPGUILabelCondition() override;
};
