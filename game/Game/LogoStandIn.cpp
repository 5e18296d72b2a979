#include "LogoStandIn.h"

#include "WorldLoader.h"

namespace HalvornGame {

void LogoStandIn::Update(WorldLoader& loader, float dt) {
    const LoadType shown = loader.GetCurrentType();
    if (loader.IsBusy() || (shown != LOAD_LOGO && shown != LOAD_LOGIN)) {
        mShown = 0.0f;
        return;
    }
    mShown += dt;
    if (mShown >= kShownSeconds) {
        mShown = 0.0f;
        loader.Load(LOAD_MAIN_MENU, true);
    }
}

} // namespace HalvornGame
