#pragma once

#include "NPGUIPicture.h"

/// A picture whose image is fetched from a server. It holds only what the control base gives it for
/// now, so that layouts and templates naming the class load; its own properties and behaviour come
/// with the class itself.
class NPGUIRemotePicture : public NPGUIPicture {
public:
    NP_DECLARE_RTTI
    NP_DECLARE_GUI_FACTORY
    NP_DECLARE_GUI_TEMPLATES

    explicit NPGUIRemotePicture(NPGUIWindow* ownerWindow = nullptr);
    ~NPGUIRemotePicture() override;
};
