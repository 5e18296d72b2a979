#pragma once

#include <cstdint>
#include <string>

namespace HalvornGame {

// One note between two players: a message mail received, or one the player sent.
struct LBSNoteItem {
    uint64_t id = 0; // the mail id, unique among the notes
    std::string sender;
    std::string receiver;
    uint32_t time = 0;  // server seconds when it was sent
    uint32_t value = 0; // 0 for notes the player sent
    std::string text;
};

} // namespace HalvornGame
