#pragma once

// Holds that tie a script's lines over the hall to the game server's answers rather than to the
// frames they usually come by: a busy machine answers late, and what the lines press or take a
// picture of would not be there yet.

#include "E2ESupport.h"
#include "GameServerPeer.h"
#include "TestSupport.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

// The login's chain of requests is out by frame 40 on an idle machine; the hall opens about frame
// 200 and sends its own requests at once (the position in the weekly ranking, 310, the last).
inline constexpr int kLoginHeldFrame = 100;
inline constexpr int kHallHeldFrame = 280;
inline constexpr uint32_t kLoginChainLastCmd = 147;
inline constexpr uint32_t kHallLastCmd = 310;

// A hold at frame until peer has answered its count-th request of command.
inline HoldRelease AnsweredHold(const testsupport::TempDir& dir, int frame, const testpeers::GameServerPeer& peer,
                                uint32_t command, size_t count = 1) {
    return {frame, dir.Path() + "/answered-" + std::to_string(frame),
            [&peer, command, count] { return peer.CommandCount(command) >= count; }};
}

// The holds of a run that logs in to peer and opens the hall: the login's data in before the hall
// opens, the hall's own requests answered before anything is done over it.
inline std::vector<HoldRelease> HallHolds(const testsupport::TempDir& dir, const testpeers::GameServerPeer& peer) {
    return {AnsweredHold(dir, kLoginHeldFrame, peer, kLoginChainLastCmd),
            AnsweredHold(dir, kHallHeldFrame, peer, kHallLastCmd)};
}

// Runs halvorn as RunHalvorn does, its script already holding the holds' lines (WithHolds), letting
// each go once its event has come.
inline RunResult RunHalvornHeld(const testsupport::TempDir& dir, std::vector<std::string> args,
                                const std::vector<HoldRelease>& holds, std::vector<std::string> extraEnv = {}) {
    Started started = StartHalvorn(dir, std::move(args), std::move(extraEnv));
    return WaitHalvornReleasing(started, holds);
}

} // namespace e2e
