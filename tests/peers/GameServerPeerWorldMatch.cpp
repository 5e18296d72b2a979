#include "GameServerPeerWorldMatch.h"

#include <algorithm>
#include <utility>

#include "PeerFieldReader.h"

namespace testpeers {

namespace {

constexpr uint32_t kApplyCmd = 530;
constexpr uint32_t kApplyReplyCmd = 531;
constexpr uint32_t kStatusCmd = 532;
constexpr uint32_t kStatusReplyCmd = 533;
constexpr uint32_t kMatchNotifyCmd = 536;
constexpr uint32_t kHistoryCmd = 539;
constexpr uint32_t kHistoryReplyCmd = 540;
constexpr uint32_t kRewardCmd = 541;
constexpr uint32_t kRewardReplyCmd = 542;
// The client's status values: the state, then the final score the run's report carries.
constexpr size_t kStatusState = 0;
constexpr size_t kStatusScore = 1;
constexpr uint32_t kStateRunEnded = 3;
constexpr uint32_t kStateSettled = 4;
// The outcome's values and results.
constexpr size_t kOutcomeResult = 0;
constexpr size_t kOutcomePlayerScore = 1;
constexpr size_t kOutcomeRivalScore = 2;
constexpr size_t kOutcomeRivalDistance = 3;
constexpr uint32_t kRivalWon = 0;
constexpr uint32_t kPlayerWon = 1;
// The condition's words after the level: coin stake, crystal stake, coin cut, crystal cut, points.
constexpr size_t kConditionLevel = 0;
constexpr size_t kConditionCoinStake = 1;
constexpr size_t kConditionCrystalStake = 2;
constexpr size_t kConditionCoinCut = 3;
constexpr size_t kConditionCrystalCut = 4;
constexpr size_t kConditionPoints = 5;
// A reward claimed for no match of the history.
constexpr int32_t kRewardUnknown = 1;
// The demo rival's run, which the player's run is measured against.
constexpr uint32_t kDemoRivalScore = 1500;
constexpr uint32_t kDemoRivalDistance = 180;

uint32_t Prize(uint32_t stake, uint32_t cut) {
    return 2 * stake > cut ? 2 * stake - cut : 0;
}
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

void GameServerPeerWorldMatch::SetRivals(const std::vector<PeerMatchRival>& rivals) {
    mRivalFound = true;
    mRivals = rivals;
    mRivalsFound = 0;
    if (!rivals.empty()) {
        mRival = rivals.front();
    }
}

void GameServerPeerWorldMatch::SetStatusWalk(const std::vector<PeerMatchStep>& steps) {
    mSteps = steps;
    mStep = 0;
}

void GameServerPeerWorldMatch::SetHistory(const std::vector<PeerMatchItem>& matches) {
    mHistory = matches;
}

void GameServerPeerWorldMatch::UseDemo(const std::vector<PeerMatchItem>& history) {
    SetApply(0, 30);
    SetRival(true);
    SetStatusWalk(WalkTo(CountedStep()));
    SetHistory(history);
    // The loser's points of the demo content's arenas, which the result page shows a lost match
    // earning: a lost match pays them as a won one pays its points.
    mLoserPoints = {{1, 2}, {2, 3}, {3, 4}, {4, 5}};
}

std::vector<PeerMatchStep> GameServerPeerWorldMatch::WalkTo(const PeerMatchStep& settling) {
    PeerMatchStep ready;
    ready.result = 0;
    ready.state = 2;
    ready.rewards = 1;
    PeerMatchStep ended = ready;
    ended.state = kStateRunEnded;
    return {ready, ended, ended, settling};
}

PeerMatchStep GameServerPeerWorldMatch::CountedStep() {
    PeerMatchStep settled;
    settled.result = 0;
    settled.state = kStateSettled;
    settled.rewards = 1;
    settled.countsRun = true;
    settled.outcome = {kPlayerWon, 0, kDemoRivalScore, kDemoRivalDistance};
    return settled;
}

PeerMatchStep GameServerPeerWorldMatch::Counted(const PeerMatchStep& step) const {
    PeerMatchStep counted = step;
    if (step.countsRun) {
        counted.outcome[kOutcomePlayerScore] = mReportedScore;
        counted.outcome[kOutcomeResult] =
            mReportedScore >= step.outcome[kOutcomeRivalScore] ? kPlayerWon : kRivalWon;
    }
    return counted;
}

void GameServerPeerWorldMatch::AddSettled(const PeerMatchStep& step) {
    if (mSettled) {
        return;
    }
    mSettled = true;
    if (!mHistory) {
        return;
    }
    // The history entry: the result, the player's run (score, a value, distance, a value), the
    // rival's run likewise, then the rival's score, role, mount, pet and level.
    PeerMatchItem match;
    match.matchId = mRival.matchId;
    match.matchLevel = mLevel;
    match.rewardTaken = 0;
    match.values1 = {step.outcome[kOutcomeResult], step.outcome[kOutcomePlayerScore], 0, mReportedDistance,
                     0};
    match.values2 = {step.outcome[kOutcomeRivalScore],
                     0,
                     step.outcome[kOutcomeRivalDistance],
                     0,
                     step.outcome[kOutcomeRivalScore],
                     2,
                     0,
                     0,
                     5};
    match.openId = mRival.openId;
    match.nickName = mRival.nickName;
    match.headUrl = mRival.headUrl;
    mHistory->insert(mHistory->begin(), match);
    const auto word = [this](size_t i) { return i < mCondition.size() ? mCondition[i] : 0u; };
    if (step.outcome[kOutcomeResult] == kPlayerWon) {
        PeerMatchPrize prize;
        if (word(kConditionCoinStake) != 0) {
            prize.coins = Prize(word(kConditionCoinStake), word(kConditionCoinCut));
        } else {
            prize.crystals = Prize(word(kConditionCrystalStake), word(kConditionCrystalCut));
        }
        // The arena's points for a win count toward the account's match points.
        prize.points = word(kConditionPoints);
        mPrizes[match.matchId] = prize;
    } else if (const auto loser = mLoserPoints.find(mLevel);
               step.outcome[kOutcomeResult] == kRivalWon && loser != mLoserPoints.end()) {
        mPrizes[match.matchId] = PeerMatchPrize{0, 0, loser->second};
    }
}

bool GameServerPeerWorldMatch::TakeReward(const Bytes& body, Bytes& reply) {
    PeerFieldReader in(body.data(), body.size());
    uint64_t matchId = 0;
    std::string openId;
    if (!in.U64(matchId) || !in.Text(openId, 64) || !in.AtEnd()) {
        return false;
    }
    int32_t result = kRewardUnknown;
    for (PeerMatchItem& match : *mHistory) {
        if (match.matchId == matchId && match.rewardTaken == 0) {
            match.rewardTaken = 1;
            result = 0;
            mRewardsTaken.push_back(matchId);
            const auto prize = mPrizes.find(matchId);
            if (prize != mPrizes.end()) {
                mPrize = prize->second;
                mPrizes.erase(prize);
            }
            break;
        }
    }
    reply = GameServerPeerCodec::ResultBody(result);
    return true;
}

PeerMatchPrize GameServerPeerWorldMatch::TakePrize() {
    return std::exchange(mPrize, PeerMatchPrize());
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
        if (mApply->first == 0) {
            // After a settled match the next one walks again from the start, with an id of its
            // own; an application retried while matching goes on where the walk was.
            if (mSettled) {
                mSettled = false;
                mStep = 0;
                ++mRival.matchId;
            }
            if (!mRivals.empty()) {
                mRival = mRivals[std::min(mRivalsFound, mRivals.size() - 1)];
                ++mRivalsFound;
            }
            mCondition.assign(words.begin() + 1, words.end());
            mLevel = mCondition[kConditionLevel];
            mReportedScore = 0;
            mReportedDistance = 0;
        }
        reply = ApplyReplyBody(mApply->first, mApply->second, std::vector<uint32_t>(words.begin() + 1, words.end()));
        return true;
    }
    if (cmdId == kStatusCmd && !mSteps.empty()) {
        std::string rival;
        PeerClientStatus status;
        if (!GameServerPeerCodec::ReadMatchStatusRequest(body, rival, status)) {
            return false;
        }
        if (status.values[kStatusState] == kStateRunEnded) {
            mReportedScore = status.values[kStatusScore];
        }
        const PeerMatchStep step = Counted(mSteps[std::min(mStep, mSteps.size() - 1)]);
        ++mStep;
        if (step.result == 0 && step.state == kStateSettled) {
            AddSettled(step);
        }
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
    if (cmdId == kRewardCmd && mHistory) {
        replyCmd = kRewardReplyCmd;
        return TakeReward(body, reply);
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
