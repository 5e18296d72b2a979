#pragma once

#include "GameGUIComponent.h"

namespace HalvornGame {

// Owner of the opening comic page on the comic world's "Comic" entity: the page shows as soon
// as the entity is finalised, without a show request.
class ComicGUIComp : public GameGUIComponent {
public:
    static const Zudad::RTTI TYPE;
    static constexpr PanelType kPanelType = 36;

    ComicGUIComp();
    ~ComicGUIComp() override;
    const Zudad::RTTI* GetRTTI() const override;
    Zudad::Component* Clone() const override;
    void OnFinalize() override;
};

} // namespace HalvornGame
