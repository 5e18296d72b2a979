#include "TutorialModel.h"

namespace HalvornGame {

const char* const TutorialModel::BINFILENAME_TUTORIALINFO = "TutorialInfo.bin";

} // namespace HalvornGame
