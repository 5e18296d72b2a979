#pragma once

#include <cstdint>
#include <vector>

#include "RankData.h"

namespace HalvornGame {

// The weekly friend rank of one rank type (0 or 1) and the reward the server gave for it, as the
// weekly-rank notification leaves it.
struct WeekRankData {
    // 1 to 3 for the first three places, 0 for any other or when the week had no place.
    uint32_t state = 0;
    uint32_t value = 0;
    // 2 once a notification has written the record.
    uint32_t kind = 0;
    // The reward: an item code (10000 wings, 9999 gold, 10001 and above a mount) and its count.
    uint32_t rank = 0;
    uint32_t count = 0;
    uint32_t rankType = 0;
    bool flag = true;
    bool received = false;
    // The week's friends, merged by account and sorted by last score.
    std::vector<RankData> list;

    // Back to an empty week; the reward words and the rank type stay until the next notification.
    void Reset() {
        state = 0;
        value = 0;
        flag = true;
        received = false;
        list.clear();
    }
};

} // namespace HalvornGame
