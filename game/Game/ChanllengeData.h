#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace HalvornGame {

// The current friend challenge or world match. For now its identity and outcome; the two players'
// records arrive with the match pages.
struct ChanllengeData {
    static constexpr size_t kResultValueCount = 11;

    bool originator = false;
    uint64_t challengeId = 0;
    // 0 none, 1 friend challenge, 2 world match.
    uint32_t matchKind = 0;
    std::string rivalName;
    // The challenged friend (the player issued the challenge) or the challenger.
    std::string rivalOpenId;
    // The open id that names the challenge in the challenge lists.
    std::string key;
    // The server's figures of the outcome, in the order its replies give them: a challenge's
    // finish fills the first four, a world match's status the first seven and, once it is over,
    // the rest.
    uint32_t resultValues[kResultValueCount] = {};
    std::string resultText;
    // The kind of the world match's opponent, which says where the result name comes from.
    uint32_t opponentKind = 0;
    // The name the result page shows for the opponent.
    std::string resultName;
    // Back to no match.
    void Reset() { *this = ChanllengeData(); }
};

} // namespace HalvornGame
