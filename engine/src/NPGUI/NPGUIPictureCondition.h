#pragma once

#include "NPGUIPicture.h"

/// A picture that shows one of several prepared frames, chosen by an index. It holds only what the
/// control base gives it for now, so that layouts and templates naming the class load; its own
/// properties and behaviour come with the class itself.
class NPGUIPictureCondition : public NPGUIPicture {
public:
    NP_DECLARE_RTTI
    NP_DECLARE_GUI_FACTORY
    NP_DECLARE_GUI_TEMPLATES

    explicit NPGUIPictureCondition(NPGUIWindow* ownerWindow = nullptr);
    ~NPGUIPictureCondition() override;
};
