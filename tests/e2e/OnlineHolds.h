#pragma once

// The holds that pin an online start-up against the game-server peer to the server's answers, so
// that what a script does at a fixed frame after the login finds the account's data, the hall's
// lists and a run's start in place however late the answers came in real time.
//
// The login and the hall's opening are held by HallHolds (E2ESupport.h); what follows holds the
// way into the matches and the runs the main menu starts.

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

// The number a script line of frame keeps once hold lines at holdFrames are put in (each before
// the script's own lines of its frame): line counts the script's own lines only.
inline int HeldLine(int line, int frame, const std::vector<int>& holdFrames) {
    return line + static_cast<int>(std::count_if(holdFrames.begin(), holdFrames.end(),
                                                 [frame](int at) { return at <= frame; }));
}

// A hold at frame until the peer has recorded count frames of each command.
inline HoldRelease PeerHold(const testpeers::GameServerPeer& peer, const testsupport::TempDir& dir, int frame,
                            const std::vector<uint32_t>& commands, size_t count = 1) {
    std::string name = "held-" + std::to_string(frame);
    std::vector<std::pair<uint32_t, size_t>> counts;
    for (uint32_t command : commands) {
        name += "-" + std::to_string(command);
        counts.emplace_back(command, count);
    }
    return AnsweredHold(dir, name + "-" + std::to_string(count), frame, peer, std::move(counts));
}

// The way into the matches of the demo account (its hall's match button at 440 opens the friend
// result still due, whose back button at 500 takes its reward, 574): the hall's holds and the
// reward's answer.
inline std::vector<HoldRelease> MatchWayHolds(const testpeers::GameServerPeer& peer,
                                              const testsupport::TempDir& dir) {
    std::vector<HoldRelease> holds = HallHolds(dir, peer);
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
    std::vector<HoldRelease> holds = HallHolds(dir, peer);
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
