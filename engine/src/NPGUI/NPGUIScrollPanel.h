#pragma once

#include "NPGUIScrollable.h"
#include "NPGUITemplate.h"

/// The free-form scroll container of layouts: scrolls vertically only, and its content size (the
/// loaded size) follows the extent of its children, never smaller than the panel itself.
class NPGUIScrollPanel : public NPGUIScrollable {
public:
    NP_DECLARE_RTTI
    NP_DECLARE_GUI_FACTORY
    NP_DECLARE_GUI_TEMPLATES

    explicit NPGUIScrollPanel(NPGUIWindow* ownerWindow = nullptr);
    ~NPGUIScrollPanel() override;

    /// Measures the children's layout extent; when the content size changed it is stored and the
    /// range and layout follow. A child's view offset plays no part.
    void UpdateInvalid() override;
};
