#pragma once

#include "BaseVecModelTemplate.h"

namespace HalvornGame {

/// A player rating section, kept as the table's bytes.
struct RatingInfo {
    uint8_t bytes[5];
};

/// The rating sections; loads its table when created.
class RatingModel : public BaseVecModelTemplate<RatingInfo> {
public:
    RatingModel();
};

} // namespace HalvornGame
