#pragma once

namespace HalvornGame {

// What the game knows of matches between players: friend challenges and world matches.
// TODO(PVPModel): the lists arrive with the challenge and world-match requests.
class PVPModel {
public:
};

} // namespace HalvornGame
