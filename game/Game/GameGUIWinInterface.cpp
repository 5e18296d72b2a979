#include "GameGUIWinInterface.h"

namespace HalvornGame {

NP_IMPLEMENT_RTTI(GameGUIWinInterface, NPGUIWindow)

GameGUIWinInterface::GameGUIWinInterface() = default;

GameGUIWinInterface::~GameGUIWinInterface() {
    mOwner = nullptr;
}

void GameGUIWinInterface::Attach(GameGUIComponent* owner) {
    mOwner = owner;
}

void GameGUIWinInterface::Detach() {
    mOwner = nullptr;
}

void GameGUIWinInterface::SetVisibleDirectly(bool visible) {
    SetVisible(visible);
}

} // namespace HalvornGame
