#pragma once

#include <cstdint>

#include "BaseVecModelTemplate.h"

namespace HalvornGame {

/// A run rating of "RatingInfo.bin", kept as the table's 5 bytes: the rating id, then the
/// rating's minimum score (u32, little-endian, at byte 1).
struct RatingInfo {
    uint8_t bytes[5];

    uint8_t GetId() const { return bytes[0]; }
    uint32_t GetMinScore() const {
        return static_cast<uint32_t>(bytes[1]) | static_cast<uint32_t>(bytes[2]) << 8 |
               static_cast<uint32_t>(bytes[3]) << 16 | static_cast<uint32_t>(bytes[4]) << 24;
    }
};

/// The run ratings in table order, which rises by minimum score; loads its table when created.
class RatingModel : public BaseVecModelTemplate<RatingInfo> {
public:
    RatingModel();

    /// The index of the rating a score earns: the last record before the first whose minimum is
    /// above the score (the first record when even it is above), so within the table; -1, no
    /// grade, for an empty table.
    int32_t GetRatingIndex(uint32_t score) const;
};

} // namespace HalvornGame
