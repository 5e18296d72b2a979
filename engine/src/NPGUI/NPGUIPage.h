#pragma once

#include "NPGUIPanel.h"

/// A panel of its own class, so that layouts can mark the pages of a swiper or a tab. It shares
/// the panel's templates.
class NPGUIPage : public NPGUIPanel {
public:
    NP_DECLARE_RTTI
    NP_DECLARE_GUI_FACTORY

    explicit NPGUIPage(NPGUIWindow* ownerWindow = nullptr);
    ~NPGUIPage() override;
};
