#include "TutorialOffer.h"

#include <cstdlib>
#include <cstring>

#include "LocalSaveHelper.h"
#include "ProfileManager.h"
#include "r3aLog.h"

namespace HalvornGame {

TutorialOffer::Mode TutorialOffer::ModeFromText(const char* text) {
    if (text != nullptr && std::strcmp(text, "1") == 0) {
        return Mode::Always;
    }
    if (text != nullptr && std::strcmp(text, "0") == 0) {
        return Mode::Never;
    }
    return Mode::Fresh;
}

bool TutorialOffer::Wanted(Mode mode, bool tutorialDone, bool offeredThisLaunch) {
    switch (mode) {
        case Mode::Always:
            return !offeredThisLaunch;
        case Mode::Never:
            return false;
        case Mode::Fresh:
        default:
            return !tutorialDone;
    }
}

bool TutorialOffer::BeginRun() {
    ProfileManager* profile = ProfileManager::self;
    if (profile == nullptr) {
        return false;
    }
    LocalSaveHelper* options = LocalSaveHelper::self;
    const bool done = options != nullptr && options->GetTutorialDone();
    if (!Wanted(ModeFromText(std::getenv(kEnvironmentSwitch)), done, mOffered)) {
        profile->StartNewGame();
        return false;
    }
    mOffered = true;
    r3aLog("TutorialOffer: the tutorial run starts");
    profile->StartTutorial();
    // Started counts as seen: the player is not offered it again, whether they finish it or not.
    if (options != nullptr && !done) {
        options->SetTutorialDone(true);
        options->SaveLocalInfo();
    }
    return true;
}

} // namespace HalvornGame
