#pragma once

#include <cstdint>
#include <string>

namespace HalvornGame {

// One friend challenge of the match lists, as the server's challenge entry and the other player's
// details give it.
struct PVPItemData {
    // Set by ResetData.
    bool sent = false;
    // The friend's account id, which names the challenge in the requests about it.
    std::string key;
    std::string nickname;
    std::string logoUrl;
    // The two recorded runs, four figures each, in the server's order.
    uint32_t firstRun[4] = {};
    uint32_t secondRun[4] = {};
    // The winner's account id.
    std::string text;
    // A value of the friend's details.
    uint32_t detailValue = 0;
    uint32_t score = 0;
    // 0 classic, 1 advanced.
    uint32_t mode = 0;
    // The server's own state of the entry: 2 when the challenge is finished.
    uint32_t listState = 0;
    // 0 open, 1 answered; 3 once the receiver has been reminded.
    uint32_t state = 0;

    // Empties the friend's account, name and picture and zeroes the detail value, the score and the
    // server's state; the flag is set.
    void ResetData() {
        key.clear();
        nickname.clear();
        logoUrl.clear();
        sent = true;
        detailValue = 0;
        score = 0;
        listState = 0;
    }
};

} // namespace HalvornGame
