/*
 * Combines the environment setting, the saved tutorial flag and a per-process menu flag into one
 * answer, worked out afresh on each query.
 */
#include "TutorialOffer.h"

#include <cstdlib>
#include <cstring>

#include "LocalSaveHelper.h"

namespace HalvornGame {

namespace {
// One process is one launch.
bool sTutorialOfferMenuBuilt = false;
} // namespace

// Compares the whole text, so "01" or an empty setting gives Fresh.
TutorialOffer::Mode TutorialOffer::ModeFromText(const char* text) {
    if (text != nullptr && std::strcmp(text, "1") == 0) {
        return Mode::Always;
    }
    if (text != nullptr && std::strcmp(text, "0") == 0) {
        return Mode::Never;
    }
    return Mode::Fresh;
}

bool TutorialOffer::CountsAsDone(Mode mode, bool homeDone, bool menuBuiltThisLaunch) {
    switch (mode) {
        case Mode::Never:
            return true;
        case Mode::Always:
            // Before NoteMenuBuilt this is false even with homeDone set; afterwards homeDone alone
            // decides.
            return menuBuiltThisLaunch && homeDone;
        case Mode::Fresh:
        default:
            return homeDone;
    }
}

bool TutorialOffer::IsTutorialDone() {
    // Without local options the tutorial counts as not done, unless the setting is "0".
    const bool homeDone = LocalSaveHelper::self != nullptr && LocalSaveHelper::self->GetTutorialDone();
    return CountsAsDone(ModeFromText(std::getenv(kEnvironmentSwitch)), homeDone, sTutorialOfferMenuBuilt);
}

void TutorialOffer::NoteMenuBuilt() {
    sTutorialOfferMenuBuilt = true;
}

void TutorialOffer::ResetLaunch() {
    sTutorialOfferMenuBuilt = false;
}

} // namespace HalvornGame
