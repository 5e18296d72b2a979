#pragma once

#include "GameGUIComponent.h"

namespace HalvornGame {

// Owner of the questions-and-answers page, opened from the options, the hall and the match mode
// page. The hall opens it on one entry.
class QAndAGUIComp : public GameGUIComponent {
public:
    static const Zudad::RTTI TYPE;
    static constexpr PanelType kPanelType = 34;
    // A show request whose payload points to this value scrolls the list to kLocationHelpEntry.
    static constexpr int32_t kLocationHelpTopic = 21;
    static constexpr int32_t kLocationHelpEntry = 8;

    QAndAGUIComp();
    ~QAndAGUIComp() override;

    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    // The base show, then the scroll to the entry the request asks for.
    void OnReqShow(Zudad::Event* event) override;
};

} // namespace HalvornGame
