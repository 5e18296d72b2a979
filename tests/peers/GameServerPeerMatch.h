#pragma once

#include "GameServerPeerCodec.h"
#include "PeerScriptedResults.h"

#include <array>
#include <cstdint>
#include <string>

namespace testpeers {

/// The finished friend challenge runs as the game-server peer answers them: the challenger's run
/// (570, answered by 571) and the answering friend's run (560, answered by 561), each with its
/// scripted result (0 unless scripted) and the challenge record. The record of a challenger's run
/// is the new open challenge (keyed by its id in decimal, naming the friend); that of an answer is
/// the finished challenge with the result text. Both carry the scripted reward values. A request
/// that does not read whole is not answered.
class GameServerPeerMatch {
public:
    static constexpr uint32_t kFinishStartedCmd = 570;
    static constexpr uint32_t kFinishAnsweredCmd = 560;
    /// The list state of a finished challenge.
    static constexpr uint32_t kFinishedState = 2;

    /// Answers the two requests from now on.
    void Enable() { mEnabled = true; }
    /// The result of cmdId (570 or 560; any other is refused with false). A scripted result also
    /// enables the answers.
    bool SetResult(uint32_t cmdId, int32_t result);
    /// The four reward values both records carry.
    void SetReward(const std::array<uint32_t, 4>& reward) { mReward = reward; }
    /// The result text of an answered challenge (at most 63 characters).
    void SetResultText(const std::string& text) { mResultText = text; }
    /// The answer to a request of cmdId with body for a reader of head version `version`; false
    /// when this part of the peer has none.
    bool Answer(uint32_t cmdId, const Bytes& body, uint16_t version, uint32_t& replyCmd, Bytes& reply);
    /// How many finished runs were answered (either kind).
    size_t Finished() const { return mFinished; }

private:
    bool mEnabled = false;
    PeerScriptedResults mResults{kFinishStartedCmd, kFinishAnsweredCmd};
    std::array<uint32_t, 4> mReward{1, 200, 30, 0};
    std::string mResultText = "Well run";
    size_t mFinished = 0;
};

} // namespace testpeers
