#include "GameServerPeerMatch.h"

#include "PeerFieldReader.h"

namespace testpeers {

namespace {

constexpr uint32_t kMatchKeyCapacity = 64;
// The challenge record's current version.
constexpr uint16_t kChallengeRecordVersion = 15;

} // namespace

bool GameServerPeerMatch::SetResult(uint32_t cmdId, int32_t result) {
    if (!mResults.Set(cmdId, result)) {
        return false;
    }
    mEnabled = true;
    return true;
}

bool GameServerPeerMatch::Answer(uint32_t cmdId, const Bytes& body, uint16_t version, uint32_t& replyCmd,
                                 Bytes& reply) {
    if (!mEnabled || (cmdId != kFinishStartedCmd && cmdId != kFinishAnsweredCmd)) {
        return false;
    }
    PeerFieldReader in(body.data(), body.size());
    std::string name;
    uint32_t challengeId = 0;
    uint32_t gameMode = 0;
    uint32_t unused = 0;
    // The challenger's run names the friend and sends the id, the mode and one more value; the
    // answer names the challenge by its key and sends the id and one more value.
    if (!in.Text(name, kMatchKeyCapacity) || !in.U32(challengeId) ||
        !in.U32(cmdId == kFinishStartedCmd ? gameMode : unused) ||
        (cmdId == kFinishStartedCmd && !in.U32(unused)) || !in.AtEnd()) {
        return false;
    }
    const int32_t result = mResults.Of(cmdId);
    PeerChallenge record;
    if (result == 0) {
        record.challengeId = challengeId;
        record.reward = mReward;
        if (cmdId == kFinishStartedCmd) {
            record.key = std::to_string(challengeId);
            record.openId = name;
            record.gameMode = gameMode;
        } else {
            record.key = name;
            record.state = kFinishedState;
            record.text = mResultText;
        }
        ++mFinished;
    }
    reply = GameServerPeerCodec::ResultBody(result);
    GameServerPeerCodec::PutChallengeEntry(reply, record,
                                           GameServerPeerCodec::CutVersion(version, kChallengeRecordVersion));
    replyCmd = cmdId + 1;
    return true;
}

} // namespace testpeers
