/*
 * Ties the logo page to its panel type and shows it, animated, right after the base finalisation,
 * which has to run before the page can appear.
 */
#include "LogoGUIComp.h"

#include "GameGUIWinInterface.h"

namespace HalvornGame {

const Zudad::RTTI LogoGUIComp::TYPE{"LogoGUIComp", &GameGUIComponent::TYPE};

LogoGUIComp::LogoGUIComp() : GameGUIComponent(kPanelType) {}

LogoGUIComp::~LogoGUIComp() = default;

const Zudad::RTTI* LogoGUIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* LogoGUIComp::Clone() const {
    return new LogoGUIComp();
}

void LogoGUIComp::OnFinalize() {
    GameGUIComponent::OnFinalize();
    ShowPageAnimated();
}

} // namespace HalvornGame
