/*
 * Registers the comic page's owner under its panel type and, after the base class has finalised,
 * starts the page's animated show without waiting for an event.
 */
#include "ComicGUIComp.h"

#include "GameGUIWinInterface.h"

namespace HalvornGame {

const Zudad::RTTI ComicGUIComp::TYPE{"ComicGUIComp", &GameGUIComponent::TYPE};

ComicGUIComp::ComicGUIComp() : GameGUIComponent(kPanelType) {}

ComicGUIComp::~ComicGUIComp() = default;

const Zudad::RTTI* ComicGUIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* ComicGUIComp::Clone() const {
    return new ComicGUIComp();
}

void ComicGUIComp::OnFinalize() {
    GameGUIComponent::OnFinalize();
    ShowPageAnimated();
}

} // namespace HalvornGame
