#pragma once

#include "GameGUIComponent.h"

namespace HalvornGame {

// Owner of the feedback page, opened from the hall and from the options.
class FeedBackGUIComp : public GameGUIComponent {
public:
    static const Zudad::RTTI TYPE;
    static constexpr PanelType kPanelType = 26;

    FeedBackGUIComp();
    ~FeedBackGUIComp() override;

    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
};

} // namespace HalvornGame
