#pragma once

#include "GameGUIComponent.h"

namespace HalvornGame {

// Owner of the daily report page: the hall posts 10/143 once for a report not yet shown, and the
// page comes to the front.
class DailyReportGUIComp : public GameGUIComponent {
public:
    static const Zudad::RTTI TYPE;
    static constexpr PanelType kPanelType = 44;
    static constexpr int32_t kEventShowReport = 143;

    DailyReportGUIComp();
    void OnEvent(Zudad::Event* event) override;
    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
};

} // namespace HalvornGame
