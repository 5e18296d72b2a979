/*
 * Connects the pause page to the run. Showing the page pauses the game, and its buttons post
 * events through the AI manager that resume, restart or quit the run. A static pointer, set in
 * OnFinalize and cleared in OnDestroy, lets the pause key reach the live owner without holding a
 * reference to it. Both ways out of a run keep one order: the statistic is saved, the leaving
 * event goes out, then the quit event and last the sound.
 */
#include "GameControllerGUIComp.h"

#include "EntityEvent.h"
#include "Event.h"
#include "Game.h"
#include "GameConfig.h"
#include "GameControllerGUIImpl.h"
#include "ProfileManager.h"
#include "RunDefines.h"
#include "RunEventPost.h"

namespace HalvornGame {

namespace {

// Sent to the AI components before a run is left from the pause page.
constexpr int32_t kEventLeavingRun = 94;

void SaveStatistic() {
    if (ProfileManager::self != nullptr) {
        ProfileManager::self->GetGameData().SaveCurrentStatistic();
    }
}

} // namespace

const Zudad::RTTI GameControllerGUIComp::TYPE("GameControllerGUIComp", &GameGUIComponent::TYPE);

const Zudad::RTTI* GameControllerGUIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* GameControllerGUIComp::Clone() const {
    return new GameControllerGUIComp();
}

void GameControllerGUIComp::OnFinalize() {
    GameGUIComponent::OnFinalize();
    sLive = this;
}

// Clears the pointer only while it still names this component. If another pause component was
// finalised in the meantime, its entry must survive this one's end.
void GameControllerGUIComp::OnDestroy() {
    if (sLive == this) {
        sLive = nullptr;
    }
    GameGUIComponent::OnDestroy();
}

bool GameControllerGUIComp::OnPauseKey() {
    auto* page = sLive != nullptr ? NPDynamicCast<GameControllerGUIImpl>(sLive->GetPage()) : nullptr;
    if (page == nullptr || !page->GetVisible()) {
        return false;
    }
    page->ReqResume();
    return true;
}

void GameControllerGUIComp::OnEvent(Zudad::Event* event) {
    GameGUIComponent::OnEvent(event);
}

void GameControllerGUIComp::OnReqShow(Zudad::Event* event) {
    GameGUIComponent::OnReqShow(event);
    // The pause does not depend on what the base did: the base returns early without a page or
    // with one already visible, and the game is paused all the same.
    if (Game::self != nullptr) {
        Game::self->Pause();
    }
}

void GameControllerGUIComp::ResumeGame() {
    PostToAIManager(EVENT_CATEGORY_RUN_CONTROL, EVENT_RUN_RESUME);
}

void GameControllerGUIComp::RetryGame() {
    const GameVersion version =
        GameConfig::self != nullptr ? GameConfig::self->GetGameVersion() : GameVersionDebug;
    // Guest and offline runs restart in place: there is no server to record the abandoned run.
    if (version < 2) {
        PostToAIManager(EVENT_CATEGORY_RUN_CONTROL, EVENT_RUN_RESTART);
        return;
    }
    SaveStatistic();
    PostToAIManager(EVENT_CATEGORY_ENTITY, kEventLeavingRun);
    int32_t destination = QUIT_MENU_MAIN_MENU;
    // The payload names the main menu as the destination; QuitGame posts the same event without
    // one.
    PostToAIManager(EVENT_CATEGORY_RUN_CONTROL, EVENT_RUN_QUIT, &destination);
    PostToAudioManager(EVENT_CATEGORY_ENTITY, EVENT_SOUND_QUIT_RUN);
}

void GameControllerGUIComp::QuitGame() {
    SaveStatistic();
    PostToAIManager(EVENT_CATEGORY_ENTITY, kEventLeavingRun);
    PostToAIManager(EVENT_CATEGORY_RUN_CONTROL, EVENT_RUN_QUIT);
    PostToAudioManager(EVENT_CATEGORY_ENTITY, EVENT_SOUND_QUIT_RUN);
}

} // namespace HalvornGame
