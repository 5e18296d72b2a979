#pragma once

#include "BaseVecModelTemplate.h"

namespace HalvornGame {

/// A difficulty section of the run, kept as the table's bytes until the run reads its fields.
struct DifficultyInfo {
    uint8_t bytes[909];
};

/// One difficulty table; the configuration center loads the normal and the advanced one.
class GameDifficultyModel : public BaseVecModelTemplate<DifficultyInfo> {};

} // namespace HalvornGame
