#pragma once

#include "GameGUIComponent.h"

namespace HalvornGame {

// Owner of the weekly ranking page: shows the medal and both weekly lists, and hands the weekly
// reward to the treasure box once the medal's box has closed.
class WeekRankUIComp : public GameGUIComponent {
public:
    static const Zudad::RTTI TYPE;
    static constexpr PanelType kPanelType = 29;

    WeekRankUIComp();
    ~WeekRankUIComp() override;

    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    // The base's show, then the medal and both lists.
    void OnReqShow(Zudad::Event* event) override;
    // The base's requests, then 407 (the treasure box closed).
    void OnEvent(Zudad::Event* event) override;
};

} // namespace HalvornGame
