#pragma once

// Small helpers the network operations share: reading the server's records within their arrays.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "PkgCS.h"
#include "ProfileManager.h"

namespace HalvornGame {
namespace netops {

// Counts of records that code (not only the unpacker) may fill are bounded by their arrays.
template <class Count, size_t N, class T> size_t Bounded(Count count, const T (&)[N]) {
    if (count <= 0) {
        return 0;
    }
    return std::min(static_cast<size_t>(count), N);
}

// The value of the first attribute with that id (later ones never count), or null. Any attribute
// list with a count and its attributes will do.
template <class List> const uint32_t* FindAttribute(const List& pile, uint32_t id) {
    const size_t n = Bounded(pile.count, pile.attributes);
    for (size_t i = 0; i < n; ++i) {
        if (pile.attributes[i].id == id) {
            return &pile.attributes[i].value;
        }
    }
    return nullptr;
}

template <class List> uint32_t AttributeOr(const List& pile, uint32_t id, uint32_t fallback) {
    const uint32_t* value = FindAttribute(pile, id);
    return value != nullptr ? *value : fallback;
}

// A player's achievement as the server sends it: id, kind, value, level, hidden flag.
inline AchievementItem ToAchievementItem(const PkgCS::AchievementData& entry) {
    AchievementItem item;
    item.id = static_cast<AchievementID>(entry.value1);
    item.kind = entry.value2;
    item.value = entry.value3;
    item.level = static_cast<int32_t>(entry.value4);
    item.hidden = entry.value5 != 0;
    return item;
}

// The first pile of that type, or null.
inline const PkgCS::AttributePile* FindPile(const PkgCS::AttributeWarehouse& warehouse, uint32_t type) {
    const size_t n = Bounded(warehouse.count, warehouse.piles);
    for (size_t i = 0; i < n; ++i) {
        if (warehouse.piles[i].type == type) {
            return &warehouse.piles[i];
        }
    }
    return nullptr;
}

// A fixed-capacity text of a record as a string: never past its array, whatever its bytes.
template <size_t N> std::string Text(const char (&text)[N]) {
    return std::string(text, strnlen(text, N));
}

inline int32_t Clamp(uint32_t type, int32_t max) {
    return type > static_cast<uint32_t>(max) ? max : static_cast<int32_t>(type);
}

inline ProfileManager* Profile() {
    return ProfileManager::self;
}

// Copies text into a record's fixed-capacity field, cut to the field (its NUL included).
template <size_t N> void SetText(char (&field)[N], const std::string& text) {
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

} // namespace netops
} // namespace HalvornGame
