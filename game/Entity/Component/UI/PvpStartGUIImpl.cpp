#include "PvpStartGUIImpl.h"

#include "Game.h"
#include "GameData.h"
#include "ProfileManager.h"
#include "PvpStartGUIComp.h"
#include "WorldLoader.h"

namespace HalvornGame {

namespace {

constexpr uint32_t kWorldMatchKind = 2;

} // namespace

NP_IMPLEMENT_RTTI(PvpStartGUIImpl, GameGUIWinInterface)

NPGUIWindow* PvpStartGUIImpl::CreateInstance() {
    return LoadOrBarePage(kLayoutFile, [] { return static_cast<NPGUIWindow*>(new PvpStartGUIImpl()); });
}

PvpStartGUIImpl::~PvpStartGUIImpl() {
    ClearOwner();
}

void PvpStartGUIImpl::UpdateMatchInfo() {
    // Without the animation it has ended at once.
    if (auto* owner = dynamic_cast<PvpStartGUIComp*>(GetOwner())) {
        owner->ShowMatchAnimFinish();
    }
}

void PvpStartGUIImpl::PlayReadyAnim() {
    // Without the animation it has ended at once.
    if (auto* owner = dynamic_cast<PvpStartGUIComp*>(GetOwner())) {
        owner->StartBattle();
    }
}

void PvpStartGUIImpl::StartChallenge() {
    // The run and its waiting panel know a world match by its kind.
    if (ProfileManager::self != nullptr) {
        ProfileManager::self->GetGameData().match.matchKind = kWorldMatchKind;
    }
    if (Game::self != nullptr && Game::self->GetWorldLoader() != nullptr) {
        Game::self->GetWorldLoader()->Load(LOAD_GAME, true);
    }
}

} // namespace HalvornGame
