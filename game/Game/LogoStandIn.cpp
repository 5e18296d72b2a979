#include "LogoStandIn.h"

#include "Game.h"
#include "NPLaunchLogin.h"
#include "ResourceUpdateManager.h"
#include "WorldLoader.h"

namespace HalvornGame {

void LogoStandIn::Update(WorldLoader& loader, float dt) {
    const LoadType shown = loader.GetCurrentType();
    if (loader.IsBusy() || (shown != LOAD_LOGO && shown != LOAD_LOGIN)) {
        mShown = 0.0f;
        return;
    }
    mShown += dt;
    ResourceUpdateManager* update = ResourceUpdateManager::self;
    // The logo page begins the update step a moment after it shows.
    if (shown == LOAD_LOGO && update != nullptr && !mUpdateStarted && mShown >= kUpdateAfterSeconds) {
        mUpdateStarted = true;
        update->Init();
        update->StartUpdate();
    }
    if (mShown < kShownSeconds) {
        return;
    }
    // Once the logo is over the update may show its page and dialogs.
    if (update != nullptr && !mLogoEnded) {
        mLogoEnded = true;
        update->SetCanShowUI(true);
    }
    // The start-up moves on once the update step is over (10/359) and the start-up login is in
    // (or failed).
    const bool updated = update == nullptr || update->IsFinished();
    if (updated && !NPLaunchLogin::GetInstance()->IsPending()) {
        mShown = 0.0f;
        // The logo page allows the frame-rate text when it hands over.
        if (shown == LOAD_LOGO && Game::self != nullptr) {
            Game::self->SetFpsCanRender(true);
        }
        loader.Load(LOAD_MAIN_MENU, true);
    }
}

} // namespace HalvornGame
