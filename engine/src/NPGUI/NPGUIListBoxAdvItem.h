#pragma once

#include "NPGUIPanel.h"

/// A list box item: a panel with an index and a selected state. It holds only what the control base
/// gives it for now, so that layouts and templates naming the class load; its own properties and
/// behaviour come with the class itself.
class NPGUIListBoxAdvItem : public NPGUIPanel {
public:
    NP_DECLARE_RTTI
    NP_DECLARE_GUI_FACTORY
    NP_DECLARE_GUI_TEMPLATES

    explicit NPGUIListBoxAdvItem(NPGUIWindow* ownerWindow = nullptr);
    ~NPGUIListBoxAdvItem() override;
};
