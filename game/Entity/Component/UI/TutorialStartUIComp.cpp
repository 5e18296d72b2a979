/*
 * Carries out the new player's choice between playing and skipping the tutorial. Both paths disarm
 * the automatic press, mark the tutorial as seen and ask the world loader for the next world;
 * playing also tells the profile manager first.
 */
#include "TutorialStartUIComp.h"

#include "AutoRun.h"
#include "Game.h"
#include "LocalSaveHelper.h"
#include "ProfileManager.h"
#include "WorldLoader.h"

namespace HalvornGame {

namespace {

// Does nothing when the game or its loader does not exist; the tutorial is already marked as seen
// by then.
void TutorialStartLoad(LoadType type) {
    WorldLoader* loader = Game::self != nullptr ? Game::self->GetWorldLoader() : nullptr;
    if (loader != nullptr) {
        loader->Load(type, true);
    }
}

} // namespace

const Zudad::RTTI TutorialStartUIComp::TYPE("TutorialStartUIComp", &GameGUIComponent::TYPE);

TutorialStartUIComp::TutorialStartUIComp() : GameGUIComponent(kPanelType) {}

TutorialStartUIComp::~TutorialStartUIComp() = default;

const Zudad::RTTI* TutorialStartUIComp::GetRTTI() const {
    return &TYPE;
}

Zudad::Component* TutorialStartUIComp::Clone() const {
    return new TutorialStartUIComp();
}

void TutorialStartUIComp::OnEvent(Zudad::Event* event) {
    GameGUIComponent::OnEvent(event);
}

void TutorialStartUIComp::OnReqShow(Zudad::Event* event) {
    GameGUIComponent::OnReqShow(event);
    // The armed press calls the same StartTutorial as the button, so both take one path.
    if (AutoRunPress::IsFullShow(event)) {
        mAutoPress.Arm(AutoRun::kFirstPageDelay, [this] { StartTutorial(); });
    }
}

void TutorialStartUIComp::MarkTutorialSeen() {
    if (LocalSaveHelper::self != nullptr) {
        LocalSaveHelper::self->SetTutorialDone(true);
        LocalSaveHelper::self->SaveLocalInfo();
    }
}

void TutorialStartUIComp::StartTutorial() {
    // Disarmed first, so that a press still waiting cannot start the tutorial a second time.
    mAutoPress.Disarm();
    if (ProfileManager::self != nullptr) {
        ProfileManager::self->StartTutorial();
    }
    MarkTutorialSeen();
    TutorialStartLoad(LOAD_GAME);
}

void TutorialStartUIComp::SkipTutorial() {
    mAutoPress.Disarm();
    MarkTutorialSeen();
    TutorialStartLoad(LOAD_MAIN_MENU);
}

} // namespace HalvornGame
