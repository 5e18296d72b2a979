#pragma once

#include <cstdint>

#include "SerializableObject.h"

namespace HalvornGame {

/// A point-mall item, or the outcome of a draw: six words in attribute order, the item type
/// first and the item id in the fifth. It travels inside the account data and in events only:
/// it streams nothing of its own.
class PointItemData : public SerializableObject {
public:
    PointItemData() = default;
    PointItemData(const PointItemData&) = default;
    PointItemData& operator=(const PointItemData&) = default;
    ~PointItemData() override = default;

    bool DoSerialization(NPBinaryStream* /*stream*/, bool /*read*/) override { return true; }

    uint32_t GetItemId() const { return values[3]; }

    uint32_t kind = 0;
    uint32_t values[5] = {};
};

} // namespace HalvornGame
