#include "GameServerPeerWorldMatch.h"

#include <algorithm>
#include <utility>

namespace testpeers {

namespace {

constexpr uint32_t kApplyCmd = 530;
constexpr uint32_t kApplyReplyCmd = 531;
constexpr uint32_t kStatusCmd = 532;
constexpr uint32_t kStatusReplyCmd = 533;
constexpr uint32_t kMatchNotifyCmd = 536;
constexpr uint32_t kHistoryCmd = 539;
constexpr uint32_t kHistoryReplyCmd = 540;
// An application: a value, then the match condition (level and five reward values, of which the
// first two are the arena's coin and crystal stakes).
constexpr size_t kApplyWords = 7;
constexpr size_t kCoinStakeWord = 2;
constexpr size_t kCrystalStakeWord = 3;
// The rival record carries a data length from version 2 on.
constexpr uint16_t kRivalDataVersion = 2;
constexpr int32_t kMatchNotFound = -1;

} // namespace

void GameServerPeerWorldMatch::SetApply(int32_t result, int32_t waitSeconds) {
    mApply = std::make_pair(result, waitSeconds);
}

void GameServerPeerWorldMatch::SetRival(bool found, const PeerMatchRival& rival) {
    mRivalFound = found;
    mRival = rival;
}

void GameServerPeerWorldMatch::SetStatusWalk(const std::vector<PeerMatchStep>& steps) {
    mSteps = steps;
    mStep = 0;
}

void GameServerPeerWorldMatch::SetHistory(const std::vector<PeerMatchItem>& matches) {
    mHistory = matches;
}

bool GameServerPeerWorldMatch::Answer(uint32_t cmdId, const Bytes& body, uint16_t version, uint32_t& replyCmd,
                                      Bytes& reply) {
    (void)version;
    if (cmdId == kApplyCmd && mApply) {
        std::vector<uint32_t> words;
        if (!GameServerPeerCodec::ReadU32s(body, kApplyWords, words)) {
            return false;
        }
        replyCmd = kApplyReplyCmd;
        mStake = mApply->first == 0 ? std::make_pair(words[kCoinStakeWord], words[kCrystalStakeWord])
                                    : std::make_pair(0u, 0u);
        reply = ApplyReplyBody(mApply->first, mApply->second, std::vector<uint32_t>(words.begin() + 1, words.end()));
        return true;
    }
    if (cmdId == kStatusCmd && !mSteps.empty()) {
        std::string rival;
        PeerClientStatus status;
        if (!GameServerPeerCodec::ReadMatchStatusRequest(body, rival, status)) {
            return false;
        }
        const PeerMatchStep& step = mSteps[std::min(mStep, mSteps.size() - 1)];
        ++mStep;
        replyCmd = kStatusReplyCmd;
        reply = StatusReplyBody(step, status, rival);
        return true;
    }
    if (cmdId == kHistoryCmd && mHistory) {
        std::vector<uint32_t> words;
        if (!GameServerPeerCodec::ReadU32s(body, 1, words)) {
            return false;
        }
        replyCmd = kHistoryReplyCmd;
        reply = GameServerPeerCodec::MatchHistoryReplyBody(0, *mHistory);
        return true;
    }
    return false;
}

std::pair<uint32_t, uint32_t> GameServerPeerWorldMatch::TakeStake() {
    return std::exchange(mStake, std::make_pair(0u, 0u));
}

std::vector<std::pair<uint32_t, Bytes>> GameServerPeerWorldMatch::Pushes(uint32_t cmdId, uint16_t version) const {
    if (cmdId != kApplyCmd || !mRivalFound || (mApply && mApply->first != 0)) {
        return {};
    }
    return {{kMatchNotifyCmd, MatchNotifyBody(*mRivalFound ? 0 : kMatchNotFound, mRival, version)}};
}

Bytes GameServerPeerWorldMatch::ApplyReplyBody(int32_t result, int32_t waitSeconds,
                                               const std::vector<uint32_t>& condition) {
    Bytes out;
    GameServerPeerCodec::PutU32(out, static_cast<uint32_t>(result));
    GameServerPeerCodec::PutU32(out, static_cast<uint32_t>(waitSeconds));
    for (size_t i = 0; i < kApplyWords - 1; ++i) {
        GameServerPeerCodec::PutU32(out, i < condition.size() ? condition[i] : 0);
    }
    return out;
}

Bytes GameServerPeerWorldMatch::MatchNotifyBody(int32_t result, const PeerMatchRival& rival, uint16_t version) {
    Bytes out;
    GameServerPeerCodec::PutU32(out, static_cast<uint32_t>(result));
    GameServerPeerCodec::PutU32(out, rival.matchId);
    GameServerPeerCodec::PutBoundedText(out, rival.openId, 64);
    GameServerPeerCodec::PutBoundedText(out, rival.nickName, 128);
    GameServerPeerCodec::PutBoundedText(out, rival.headUrl, 512);
    GameServerPeerCodec::PutU32(out, rival.value);
    if (version >= kRivalDataVersion) {
        GameServerPeerCodec::PutU32(out, 0); // no data
    }
    return out;
}

Bytes GameServerPeerWorldMatch::StatusReplyBody(const PeerMatchStep& step, const PeerClientStatus& request,
                                                const std::string& rivalOpenId) {
    Bytes out;
    GameServerPeerCodec::PutU32(out, static_cast<uint32_t>(step.result));
    // The client's status: the state, the request's score and match id, the outcome's last two
    // values and the opponent's kind.
    std::array<uint32_t, 6> own = request.values;
    own[0] = step.state;
    own[3] = step.outcome[2];
    own[4] = step.outcome[3];
    own[5] = step.opponentKind;
    GameServerPeerCodec::PutU32s(out, own);
    GameServerPeerCodec::PutU32(out, 0); // no texts
    GameServerPeerCodec::PutBoundedText(out, rivalOpenId, 64);
    for (int i = 0; i < 6; ++i) {
        GameServerPeerCodec::PutU32(out, 0); // value1 to value6
    }
    GameServerPeerCodec::PutU64(out, 0); // value7
    GameServerPeerCodec::PutU32(out, 0); // value8
    GameServerPeerCodec::PutU32(out, step.rewards);
    GameServerPeerCodec::PutU32(out, step.outcome[0]);
    GameServerPeerCodec::PutU32(out, step.outcome[1]);
    GameServerPeerCodec::PutU32(out, 0); // no texts
    return out;
}

} // namespace testpeers
