#pragma once

#include "NPGUIControl.h"

/// The plain container: a control with no behaviour of its own, base of windows, pages and the
/// desktop. Its class template lists come with the control factory.
class NPGUIPanel : public NPGUIControl {
public:
    NP_DECLARE_RTTI

    explicit NPGUIPanel(NPGUIWindow* ownerWindow = nullptr);
    ~NPGUIPanel() override;
};
