#pragma once

// The holds that pin an online start-up against the game-server peer to the server's answers, so
// that what a script does at a fixed frame after the login finds the account's data, the hall's
// lists and a run's start in place however late the answers came in real time.
//
// The login (100) goes out near frame 12 once the logo is over; its answer sends the account's
// requests at once, in one batch: the role list (120), which lets the hall in, the background list
// (147) and the login reward list (126) last. Once the hall has opened (near frame 184) it asks for
// its lists in one step: 210, 300, 539, 566 and 568, and 310 on 300's answer.

#include "E2ESupport.h"
#include "GameServerPeer.h"
#include "TestSupport.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

inline constexpr int kLoginHeldFrame = 40;
inline constexpr int kHallHeldFrame = 280;

// The frames of HallHolds' holds.
inline const std::vector<int>& HallHoldFrames() {
    static const std::vector<int> frames = {kLoginHeldFrame, kLoginHeldFrame + 4, kHallHeldFrame,
                                            kHallHeldFrame + 4};
    return frames;
}

// The number a script line of frame keeps once hold lines at holdFrames are put in (each before
// the script's own lines of its frame): line counts the script's own lines only.
inline int HeldLine(int line, int frame, const std::vector<int>& holdFrames) {
    return line + static_cast<int>(std::count_if(holdFrames.begin(), holdFrames.end(),
                                                 [frame](int at) { return at <= frame; }));
}

// Whether the peer has recorded at least count frames of each command.
inline bool Recorded(const testpeers::GameServerPeer& peer, const std::vector<uint32_t>& commands,
                     size_t count = 1) {
    return std::all_of(commands.begin(), commands.end(),
                       [&](uint32_t command) { return peer.CommandCount(command) >= count; });
}

// A hold at frame until the peer has recorded count frames of each command.
inline HoldRelease PeerHold(const testpeers::GameServerPeer& peer, const testsupport::TempDir& dir, int frame,
                            std::vector<uint32_t> commands, size_t count = 1) {
    std::string path = dir.Path() + "/held-" + std::to_string(frame);
    for (uint32_t command : commands) {
        path += "-" + std::to_string(command);
    }
    return {frame, path + "-" + std::to_string(count),
            [&peer, commands, count] { return Recorded(peer, commands, count); }};
}

// The login's answer, then the batch it sends (its last request, the login reward list, recorded
// after the background list): two holds from frame on.
inline std::vector<HoldRelease> LoginHolds(const testpeers::GameServerPeer& peer,
                                           const testsupport::TempDir& dir, int frame = kLoginHeldFrame) {
    const auto batch = [&peer] {
        const std::vector<uint32_t> taken = peer.Commands();
        const auto backgrounds = std::find(taken.begin(), taken.end(), 147u);
        return Recorded(peer, {120}) && std::find(backgrounds, taken.end(), 126u) != taken.end();
    };
    return {PeerHold(peer, dir, frame, {100}),
            {frame + 4, dir.Path() + "/held-" + std::to_string(frame + 4) + "-batch", batch}};
}

// The login's holds and, once the hall has opened, its lists' (at frame and 4 frames later).
inline std::vector<HoldRelease> HallHolds(const testpeers::GameServerPeer& peer,
                                          const testsupport::TempDir& dir, int frame = kHallHeldFrame) {
    std::vector<HoldRelease> holds = LoginHolds(peer, dir);
    holds.push_back(PeerHold(peer, dir, frame, {210, 300, 539, 566, 568}));
    holds.push_back(PeerHold(peer, dir, frame + 4, {310}));
    return holds;
}

// The way into the matches of the demo account (its hall's match button at 440 opens the friend
// result still due, whose back button at 500 takes its reward, 574): the hall's holds and the
// reward's answer.
inline std::vector<HoldRelease> MatchWayHolds(const testpeers::GameServerPeer& peer,
                                              const testsupport::TempDir& dir) {
    std::vector<HoldRelease> holds = HallHolds(peer, dir);
    holds.push_back(PeerHold(peer, dir, 520, {574}));
    return holds;
}

// The mode page's friend classic button at 560: the friend page asks for the friends' match
// ranking (300, then 310 on its answer) as it opens.
inline std::vector<HoldRelease> FriendPageHolds(const testpeers::GameServerPeer& peer,
                                                const testsupport::TempDir& dir) {
    std::vector<HoldRelease> holds = MatchWayHolds(peer, dir);
    holds.push_back(PeerHold(peer, dir, 580, {300}, 2));
    holds.push_back(PeerHold(peer, dir, 584, {310}, 2));
    return holds;
}

// A run the main menu starts by itself (HALVORN_AUTO_RUN left alone): the hall's holds, then the
// run's start (400, sent and answered at frame 365 on an idle machine), on whose answer the run
// begins, and, when settledFrame is not 0, the settlement (114) at settledFrame. The main menu
// waits for the start's answer in the step that sends it, so the start's hold comes a few frames
// after: a late answer moves the run by those frames at most.
inline std::vector<HoldRelease> AutoRunHolds(const testpeers::GameServerPeer& peer,
                                             const testsupport::TempDir& dir, int settledFrame = 0) {
    std::vector<HoldRelease> holds = HallHolds(peer, dir);
    holds.push_back(PeerHold(peer, dir, 368, {400}, 2));
    if (settledFrame != 0) {
        holds.push_back(PeerHold(peer, dir, settledFrame, {114}));
    }
    return holds;
}

// holds and more, in one list.
inline std::vector<HoldRelease> AndHolds(std::vector<HoldRelease> holds,
                                         const std::vector<HoldRelease>& more) {
    holds.insert(holds.end(), more.begin(), more.end());
    return holds;
}

// Runs halvorn as RunHalvorn does, with the holds put into its script (the file args name after
// "--script", left as it is; a script of the holds alone when there is none) and let go as their
// events come.
inline RunResult RunHeld(const testsupport::TempDir& dir, std::vector<std::string> args,
                         std::vector<std::string> extraEnv, const std::vector<HoldRelease>& holds) {
    const auto named = std::find(args.begin(), args.end(), "--script");
    std::string script;
    if (named != args.end() && named + 1 != args.end()) {
        std::ifstream in(*(named + 1));
        std::ostringstream text;
        text << in.rdbuf();
        script = text.str();
    }
    const std::string held = dir.Write("held-script.txt", WithHolds(script, holds));
    if (named != args.end() && named + 1 != args.end()) {
        *(named + 1) = held;
    } else {
        args.insert(args.end(), {"--script", held});
    }
    Started started = StartHalvorn(dir, std::move(args), std::move(extraEnv));
    return WaitHalvornReleasing(started, holds);
}

} // namespace e2e
