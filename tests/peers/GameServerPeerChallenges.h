#pragma once

#include "GameServerPeerCodec.h"
#include "PeerScriptedResults.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace testpeers {

/// The friend challenge requests as the game-server peer answers them: a start (572), an answer
/// (562), a reminder (576) and a reward claim (574) with their scripted results (0 unless
/// scripted), and the challenge switch (130, a status mark request) only when its result is
/// scripted. Each request is read whole; one that does not read is not answered.
class GameServerPeerChallenges {
public:
    static constexpr uint32_t kStartCmd = 572;
    static constexpr uint32_t kAcceptCmd = 562;
    static constexpr uint32_t kPokeCmd = 576;
    static constexpr uint32_t kRewardCmd = 574;
    static constexpr uint32_t kSwitchCmd = 130;
    /// The challenge id a started challenge gets: the first, counting up.
    static constexpr uint32_t kFirstChallengeId = 501;

    /// Answers the four challenge requests with their results from now on.
    void Enable() { mEnabled = true; }
    /// The result of cmdId (one of the five above; any other is refused with false). A scripted
    /// result also enables the answers.
    bool SetResult(uint32_t cmdId, int32_t result);
    /// The answer to a request of cmdId with body; false when this part of the peer has none.
    bool Answer(uint32_t cmdId, const Bytes& body, uint32_t& replyCmd, Bytes& reply);
    /// The challenge keys whose reward claims (574) were granted since the last call, in order.
    std::vector<std::string> TakeRewarded() { return std::exchange(mRewarded, {}); }

private:
    std::vector<std::string> mRewarded;
    bool mEnabled = false;
    PeerScriptedResults mResults{kStartCmd, kAcceptCmd, kPokeCmd, kRewardCmd, kSwitchCmd};
    uint32_t mStarted = 0;
};

} // namespace testpeers
