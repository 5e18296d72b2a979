#pragma once

#include "NPGUIControl.h"
#include "NPGUITemplate.h"

/// The plain image control: it shows its back frames (with its colour) and nothing else. Layouts
/// use it for static images; the condition and remote pictures build on it.
class NPGUIPicture : public NPGUIControl {
public:
    NP_DECLARE_RTTI
    NP_DECLARE_GUI_FACTORY
    NP_DECLARE_GUI_TEMPLATES

    explicit NPGUIPicture(NPGUIWindow* ownerWindow = nullptr);
    ~NPGUIPicture() override;
};
