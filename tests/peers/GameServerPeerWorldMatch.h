#pragma once

#include "GameServerPeerCodec.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testpeers {

// The rival a world match finds (notification 536).
struct PeerMatchRival {
    uint32_t matchId = 4242;
    std::string openId = "stranger01"; // at most 63 characters
    std::string nickName = "Stranger"; // at most 127 characters
    std::string headUrl;               // at most 511 characters
    uint32_t value = 0;
};

// One answer of a scripted walk through the world match status (532): the result (1 the match
// is still running), and with result 0 the match state (2 the rival is ready, 3 the run has ended,
// 4 settled), the rival's reward count (above 0: the match information is there) and, once
// settled, the outcome: the rival's value10 and value11, the client's value4 and value5, and the
// opponent's kind (the client's value6).
// The outcome's four values are the result (0 the rival won, 1 the player won, 2 even, 3 the
// player won and the stake comes back plain), the player's score, the rival's score and the
// rival's distance. A step that counts the run takes the player's score from the run's report (the
// status request with state 3 and its final score) and decides the result by the two scores.
struct PeerMatchStep {
    int32_t result = 1;
    uint32_t state = 0;
    uint32_t rewards = 0;
    std::array<uint32_t, 4> outcome{};
    uint32_t opponentKind = 0;
    bool countsRun = false;
};

// What taking a won match's reward pays: the arena's prize in coins or crystals and its points.
struct PeerMatchPrize {
    uint32_t coins = 0;
    uint32_t crystals = 0;
    uint32_t points = 0;
    bool operator==(const PeerMatchPrize& other) const {
        return coins == other.coins && crystals == other.crystals && points == other.points;
    }
};

/// The world match as the game-server peer plays it by script: the application (530, answered by
/// 531) and the rival found or not (536 pushed after a granted application), the status requests
/// (532) walking through scripted steps, and the match history (539) with results whose rewards
/// are still due. Commands left unscripted are not answered here.
class GameServerPeerWorldMatch {
public:
    /// Applications are answered with result and the wait in seconds (negative: the reply's own 0).
    void SetApply(int32_t result, int32_t waitSeconds);
    /// After every granted application, the match notification: the rival found, or a failure.
    void SetRival(bool found, const PeerMatchRival& rival = PeerMatchRival());
    /// The rivals found after granted applications, in turn: the first application finds the first,
    /// the next the second, and so on, the last one repeating (a rival found at all, as SetRival).
    void SetRivals(const std::vector<PeerMatchRival>& rivals);
    /// Status requests get the steps in order; the last one answers every later request.
    void SetStatusWalk(const std::vector<PeerMatchStep>& steps);
    /// History requests get these matches (rewardTaken 0: the reward is still due).
    void SetHistory(const std::vector<PeerMatchItem>& matches);
    /// The demo account's world match: applications granted, a rival found, a status walk that
    /// waits for the run's report and then settles the match by the two scores, and the settled
    /// match added to the history with its reward due; rewards (541) are taken from the history.
    /// A lost match pays the loser's points of its arena (the demo arenas 1 to 4: 2, 3, 4, 5).
    void UseDemo(const std::vector<PeerMatchItem>& history);
    /// The demo's settling step: the run's reported score against the rival's 1500 (distance 180).
    static PeerMatchStep CountedStep();
    /// The demo's walk to a settling step: the matching poll (the rival ready), the run's report
    /// and the waiting page's first poll (the run ended), then the settling step.
    static std::vector<PeerMatchStep> WalkTo(const PeerMatchStep& settling);
    /// Whether the match script answers cmdId; the answer when it does.
    bool Answer(uint32_t cmdId, const Bytes& body, uint16_t version, uint32_t& replyCmd, Bytes& reply);
    /// The notifications that follow the answer to cmdId.
    std::vector<std::pair<uint32_t, Bytes>> Pushes(uint32_t cmdId, uint16_t version) const;
    /// The distance of the match's run, as its settlement (114) reports it: the history entry of the
    /// match settled next carries it as the player's distance.
    void NoteRunDistance(uint32_t distance) { mReportedDistance = distance; }
    /// How many status requests have been answered by the walk.
    size_t StatusAnswered() const { return mStep; }
    /// The stake of the last granted application (the coin and the crystal stake its condition
    /// names), which the server takes from the account; zeros once taken or when none was granted.
    std::pair<uint32_t, uint32_t> TakeStake();
    /// What the last taken reward pays (coins, crystals, points); zeros once taken.
    PeerMatchPrize TakePrize();
    /// The match ids whose rewards were taken (541), in order.
    const std::vector<uint64_t>& RewardsTaken() const { return mRewardsTaken; }

    // The application reply (531): result, the wait, then the request's match condition (six u32).
    static Bytes ApplyReplyBody(int32_t result, int32_t waitSeconds, const std::vector<uint32_t>& condition);
    // The match notification (536): result, the match id and the rival (three texts, a value and,
    // from version 2, a data length of 0).
    static Bytes MatchNotifyBody(int32_t result, const PeerMatchRival& rival, uint16_t version);
    // The status reply (533) of a step, for a request with the client's status and the rival's id.
    static Bytes StatusReplyBody(const PeerMatchStep& step, const PeerClientStatus& request,
                                 const std::string& rivalOpenId);

private:
    std::optional<std::pair<int32_t, int32_t>> mApply;
    std::optional<bool> mRivalFound;
    PeerMatchRival mRival;
    // The rivals granted applications find in turn, and how many were found.
    std::vector<PeerMatchRival> mRivals;
    size_t mRivalsFound = 0;
    std::vector<PeerMatchStep> mSteps;
    size_t mStep = 0;
    std::optional<std::vector<PeerMatchItem>> mHistory;
    std::pair<uint32_t, uint32_t> mStake{0, 0};
    PeerMatchPrize mPrize;
    // The applied arena: its level and condition (stakes, cuts and points), for the settled match.
    uint32_t mLevel = 0;
    std::vector<uint32_t> mCondition;
    // The final score of the run's report; the match settled, once per application.
    uint32_t mReportedScore = 0;
    uint32_t mReportedDistance = 0;
    bool mSettled = false;
    std::vector<uint64_t> mRewardsTaken;
    // What taking a played match's reward pays: a won match's prize and points.
    std::map<uint64_t, PeerMatchPrize> mPrizes;
    // The points a lost match pays, by arena level (the demo's arenas; none otherwise).
    std::map<uint32_t, uint32_t> mLoserPoints;

    PeerMatchStep Counted(const PeerMatchStep& step) const;
    void AddSettled(const PeerMatchStep& step);
    bool TakeReward(const Bytes& body, Bytes& reply);
};

} // namespace testpeers
