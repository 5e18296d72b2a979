// The world match script of the game-server peer against bodies written out by hand from the record
// layouts: the application's answer and the match notification after it, a status walk from
// waiting through the rival's readiness to the settlement, and the history with rewards due.

#include "GameServerPeerCodec.h"
#include "GameServerPeerWorldMatch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace GameServerPeerWorldMatchTestCases {

namespace {

using testpeers::Bytes;
using testpeers::GameServerPeerCodec;
using testpeers::GameServerPeerWorldMatch;
using testpeers::PeerMatchPrize;
using testpeers::PeerMatchStep;

Bytes H(const std::string& hex) {
    return GameServerPeerCodec::FromHex(hex);
}

// A text on the wire: its byte count with the NUL, the bytes, the NUL.
std::string Str(const std::string& text) {
    char count[16];
    std::snprintf(count, sizeof count, "%08zX", text.size() + 1);
    std::string out = count;
    for (unsigned char c : text) {
        char byte[4];
        std::snprintf(byte, sizeof byte, "%02X", c);
        out += byte;
    }
    return out + "00";
}

struct Answered {
    bool answered = false;
    uint32_t replyCmd = 0;
    Bytes body;
};

Answered Ask(GameServerPeerWorldMatch& match, uint32_t cmd, const std::string& requestHex) {
    Answered a;
    a.answered = match.Answer(cmd, H(requestHex), GameServerPeerCodec::kVersion, a.replyCmd, a.body);
    return a;
}

// An application: 0, then match level 2 and its five reward values.
const std::string kApply = "00000000 00000002 00000064 000000C8 0000000A 00000014 00000001";

TEST(GameServerPeerWorldMatchTest, AnApplicationIsAnsweredAndFollowedByTheRivalOrAFailure) {
    GameServerPeerWorldMatch match;
    EXPECT_FALSE(Ask(match, 530, kApply).answered) << "unscripted";
    match.SetApply(0, 45);
    match.SetRival(true);
    const Answered granted = Ask(match, 530, kApply);
    ASSERT_TRUE(granted.answered);
    EXPECT_EQ(granted.replyCmd, 531u);
    EXPECT_EQ(granted.body, H("00000000 0000002D 00000002 00000064 000000C8 0000000A 00000014 00000001"));
    const auto pushes = match.Pushes(530, GameServerPeerCodec::kVersion);
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_EQ(pushes[0].first, 536u);
    EXPECT_EQ(pushes[0].second, H("00000000 00001092" + Str("stranger01") + Str("Stranger") + Str("") +
                                  "00000000 00000000"));
    EXPECT_EQ(match.Pushes(530, 1)[0].second,
              H("00000000 00001092" + Str("stranger01") + Str("Stranger") + Str("") + "00000000"))
        << "a version-1 rival has no data length";

    match.SetRival(false);
    EXPECT_EQ(match.Pushes(530, GameServerPeerCodec::kVersion)[0].second.size(), pushes[0].second.size());
    EXPECT_EQ(GameServerPeerCodec::GetU32(match.Pushes(530, GameServerPeerCodec::kVersion)[0].second.data()),
              0xFFFFFFFFu);

    match.SetApply(-116, 0);
    EXPECT_EQ(Ask(match, 530, kApply).body, H("FFFFFF8C 00000000 00000002 00000064 000000C8 0000000A 00000014 00000001"));
    EXPECT_TRUE(match.Pushes(530, GameServerPeerCodec::kVersion).empty()) << "no notification after a refusal";
    EXPECT_FALSE(Ask(match, 530, "00000000").answered) << "a short application";
}

// The stake is the condition's first two reward values (coins, crystals), taken once and only
// from a granted application.
TEST(GameServerPeerWorldMatchTest, AGrantedApplicationHandsOverItsStakeOnce) {
    GameServerPeerWorldMatch match;
    match.SetApply(-116, 0);
    ASSERT_TRUE(Ask(match, 530, kApply).answered);
    EXPECT_EQ(match.TakeStake(), std::make_pair(0u, 0u)) << "a refused application takes nothing";
    match.SetApply(0, 30);
    ASSERT_TRUE(Ask(match, 530, kApply).answered);
    EXPECT_EQ(match.TakeStake(), std::make_pair(100u, 200u));
    EXPECT_EQ(match.TakeStake(), std::make_pair(0u, 0u)) << "taken once";
    ASSERT_TRUE(Ask(match, 530, "00000000 00000003 000003E8 00000000 000000C8 00000000 00000014").answered);
    EXPECT_EQ(match.TakeStake(), std::make_pair(1000u, 0u)) << "a coin arena";
}

TEST(GameServerPeerWorldMatchTest, TheStatusWalksThroughItsStepsAndStaysOnTheLast) {
    GameServerPeerWorldMatch match;
    // Rival stranger01; status 1 of match 4242, no texts.
    const std::string request = Str("stranger01") + "00000001 00000000 00001092 00000000 00000000 00000000 00000000";
    EXPECT_FALSE(Ask(match, 532, request).answered);
    PeerMatchStep wait;
    PeerMatchStep ready;
    ready.result = 0;
    ready.state = 2;
    ready.rewards = 1;
    PeerMatchStep settled;
    settled.result = 0;
    settled.state = 4;
    settled.outcome = {1, 2, 3, 4};
    settled.opponentKind = 1;
    match.SetStatusWalk({wait, ready, settled});
    const std::string rivalHead = Str("stranger01") + "00000000 00000000 00000000 00000000 00000000 00000000" +
                                  "00000000 00000000 00000000";
    const struct {
        const char* what;
        std::string reply;
    } steps[] = {
        {"waiting", "00000001 00000000 00000000 00001092 00000000 00000000 00000000 00000000" + rivalHead +
                        "00000000 00000000 00000000 00000000"},
        {"ready", "00000000 00000002 00000000 00001092 00000000 00000000 00000000 00000000" + rivalHead +
                      "00000001 00000000 00000000 00000000"},
        {"settled", "00000000 00000004 00000000 00001092 00000003 00000004 00000001 00000000" + rivalHead +
                        "00000000 00000001 00000002 00000000"},
        {"settled again", "00000000 00000004 00000000 00001092 00000003 00000004 00000001 00000000" + rivalHead +
                              "00000000 00000001 00000002 00000000"},
    };
    for (const auto& step : steps) {
        const Answered a = Ask(match, 532, request);
        ASSERT_TRUE(a.answered) << step.what;
        EXPECT_EQ(a.replyCmd, 533u) << step.what;
        EXPECT_EQ(a.body, H(step.reply)) << step.what;
    }
    EXPECT_EQ(match.StatusAnswered(), 4u);
}

TEST(GameServerPeerWorldMatchTest, TheHistoryCarriesTheResultsStillDue) {
    GameServerPeerWorldMatch match;
    EXPECT_FALSE(Ask(match, 539, "00000000").answered);
    testpeers::PeerMatchItem due;
    due.matchId = 2001;
    due.matchLevel = 1;
    due.values1 = {1, 15000, 12000, 0, 0};
    due.openId = "due01";
    due.nickName = "Due 1";
    match.SetHistory({due});
    const Answered a = Ask(match, 539, "00000000");
    ASSERT_TRUE(a.answered);
    EXPECT_EQ(a.replyCmd, 540u);
    EXPECT_EQ(a.body, H("00000000 00000001 00000000000007D1 00000001 00000000"
                        "00000001 00003A98 00002EE0 00000000 00000000" +
                        Str("due01") + "00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000" +
                        Str("Due 1") + Str("")));
}

// The demo's match: the run's report (status 3 with final score 2000) decides the settled match
// against the rival's 1500; the settled match joins the history with its reward due, and taking
// that reward (541: the match id, the rival's id) pays the coin arena's prize once.
TEST(GameServerPeerWorldMatchTest, TheDemoMatchCountsTheRunAndPaysItsRewardOnce) {
    GameServerPeerWorldMatch match;
    match.UseDemo({});
    // Coin arena of level 2: stake 100 coins, cut 10.
    ASSERT_TRUE(Ask(match, 530, "00000000 00000002 00000064 00000000 0000000A 00000000 00000005").answered);
    EXPECT_EQ(match.TakeStake(), std::make_pair(100u, 0u));
    const auto status = [](uint32_t state, uint32_t score) {
        char words[64];
        std::snprintf(words, sizeof words, "%08X %08X 00001092 00000000 00000000 00000000 00000000", state,
                      score);
        return Str("stranger01") + words;
    };
    const std::string rivalHead = Str("stranger01") +
                                  "00000000 00000000 00000000 00000000 00000000 00000000" +
                                  "00000000 00000000 00000000";
    ASSERT_TRUE(Ask(match, 532, status(1, 0)).answered);
    ASSERT_TRUE(Ask(match, 532, status(3, 2000)).answered);
    // The run's settlement reports its distance, 1234 m (4D2), for the history entry.
    match.NoteRunDistance(1234);
    ASSERT_TRUE(Ask(match, 532, status(4, 0)).answered);
    EXPECT_EQ(
        GameServerPeerCodec::GetU32(Ask(match, 541, "0000000000001092" + Str("stranger01")).body.data()), 1u)
        << "nothing settled yet";
    const Answered settled = Ask(match, 532, status(4, 0));
    // Settled: the rival's score 1500 (5DC) and distance 180 (B4) among the client's values, the
    // result (the player won, 1) and the player's counted score 2000 (7D0) among the rival's.
    EXPECT_EQ(settled.body, H("00000000 00000004 00000000 00001092 000005DC 000000B4 00000000 00000000" +
                              rivalHead + "00000001 00000001 000007D0 00000000"));

    const Answered history = Ask(match, 539, "00000000");
    EXPECT_EQ(history.body,
              H("00000000 00000001 0000000000001092 00000002 00000000"
                "00000001 000007D0 00000000 000004D2 00000000" +
                Str("stranger01") +
                "000005DC 00000000 000000B4 00000000 000005DC 00000002 00000000 00000000 00000005" +
                Str("Stranger") + Str("")));
    const Answered taken = Ask(match, 541, "0000000000001092" + Str("stranger01"));
    ASSERT_TRUE(taken.answered);
    EXPECT_EQ(taken.replyCmd, 542u);
    EXPECT_EQ(taken.body, H("00000000"));
    EXPECT_EQ(match.TakePrize(), (PeerMatchPrize{190, 0, 5}))
        << "twice the stake less the cut, and the points";
    EXPECT_EQ(match.TakePrize(), PeerMatchPrize());
    EXPECT_EQ(Ask(match, 541, "0000000000001092" + Str("stranger01")).body, H("00000001")) << "taken once";
    EXPECT_EQ(match.TakePrize(), PeerMatchPrize());
    EXPECT_EQ(match.RewardsTaken(), std::vector<uint64_t>{0x1092});
    EXPECT_FALSE(Ask(match, 541, "0000000000001092").answered) << "a short claim";
}

// A lost demo match (the run's 1000 against the rival's 1500) pays no stake back but the loser's
// points of its arena, which the result page shows: 3 for arena 2, 2 for arena 1; an arena the
// demo content does not hold pays nothing.
TEST(GameServerPeerWorldMatchTest, ALostDemoMatchPaysTheLosersPointsOfItsArena) {
    const auto status = [](uint32_t state, uint32_t score, uint32_t matchId) {
        char words[64];
        std::snprintf(words, sizeof words, "%08X %08X %08X 00000000 00000000 00000000 00000000", state, score,
                      matchId);
        return Str("stranger01") + words;
    };
    struct Case {
        const char* level;
        PeerMatchPrize prize;
    };
    for (const Case& c : {Case{"00000002", {0, 0, 3}}, Case{"00000001", {0, 0, 2}}, Case{"00000009", {}}}) {
        GameServerPeerWorldMatch match;
        match.UseDemo({});
        ASSERT_TRUE(Ask(match, 530, std::string("00000000 ") + c.level +
                                        " 00000064 00000000 0000000A 00000000 00000005")
                        .answered);
        // Waiting, the run's report, then two polls to the settlement.
        const std::pair<uint32_t, uint32_t> polls[] = {{1, 0}, {3, 1000}, {4, 0}, {4, 0}};
        for (const auto& [state, score] : polls) {
            ASSERT_TRUE(Ask(match, 532, status(state, score, 0x1092)).answered);
        }
        ASSERT_EQ(Ask(match, 541, "0000000000001092" + Str("stranger01")).body, H("00000000")) << c.level;
        EXPECT_EQ(match.TakePrize(), c.prize) << c.level;
    }
}

} // namespace

} // namespace GameServerPeerWorldMatchTestCases
