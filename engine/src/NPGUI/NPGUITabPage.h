#pragma once

#include "NPGUIPanel.h"

/// One page of a tab, with the text of its toggle; it shares the panel's templates. It holds only
/// what the control base gives it for now, so that layouts and templates naming the class load; its
/// own properties and behaviour come with the class itself.
class NPGUITabPage : public NPGUIPanel {
public:
    NP_DECLARE_RTTI
    NP_DECLARE_GUI_FACTORY

    explicit NPGUITabPage(NPGUIWindow* ownerWindow = nullptr);
    ~NPGUITabPage() override;
};
