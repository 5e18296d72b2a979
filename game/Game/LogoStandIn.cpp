#include "LogoStandIn.h"

#include "Game.h"
#include "NPLaunchLogin.h"
#include "WorldLoader.h"

namespace HalvornGame {

void LogoStandIn::Update(WorldLoader& loader, float dt) {
    const LoadType shown = loader.GetCurrentType();
    if (loader.IsBusy() || (shown != LOAD_LOGO && shown != LOAD_LOGIN)) {
        mShown = 0.0f;
        return;
    }
    mShown += dt;
    // The start-up login moves on once the account's data is in (or it failed).
    if (mShown >= kShownSeconds && !NPLaunchLogin::GetInstance()->IsPending()) {
        mShown = 0.0f;
        // The logo page allows the frame-rate text when it hands over.
        if (shown == LOAD_LOGO && Game::self != nullptr) {
            Game::self->SetFpsCanRender(true);
        }
        loader.Load(LOAD_MAIN_MENU, true);
    }
}

} // namespace HalvornGame
