#include "GameGUIWinInterface.h"

#include "NPGUIDesktop.h"
#include "r3aLog.h"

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

NPGUIWindow* GameGUIWinInterface::LoadPage(const char* layout, NPGUIWindow* (*create)(), const char* pageName) {
    NPGUIDesktop* desktop = NPGUIDesktop::sInstance;
    NPGUIWindow* window = desktop != nullptr ? desktop->AddWindowFromFile(layout, create) : nullptr;
    if (window == nullptr) {
        r3aLog("%s: %s could not be loaded", pageName, layout);
    }
    return window;
}

} // namespace HalvornGame
