#pragma once

#include "NPGUIListBoxBase.h"

/// A list box of items in rows. It holds only what the control base gives it for now, so that
/// layouts and templates naming the class load; its own properties and behaviour come with the
/// class itself.
class NPGUIListBoxRow : public NPGUIListBoxBase {
public:
    NP_DECLARE_RTTI
    NP_DECLARE_GUI_FACTORY
    NP_DECLARE_GUI_TEMPLATES

    explicit NPGUIListBoxRow(NPGUIWindow* ownerWindow = nullptr);
    ~NPGUIListBoxRow() override;
};
