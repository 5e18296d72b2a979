/*
 * Decodes a tutorial step's numbers and texts from its raw record bytes on each request, at
 * offsets the caller gives.
 */
#include "TutorialModel.h"

#include "ConfigTable.h"

namespace HalvornGame {

const char* const TutorialModel::BINFILENAME_TUTORIALINFO = "TutorialInfo.bin";

uint32_t TutorialInfo::U32At(size_t offset) const {
    return ConfigTable::U32(bytes, offset);
}

std::string TutorialInfo::TextAt(size_t offset, size_t size) const {
    return ConfigTable::Text(bytes, offset, size);
}

} // namespace HalvornGame
