// Friend challenges and world matches as the game server sees them: each request's bytes, the event
// its answer leads to, the challenge lists the notifications stage, and what the replies write into
// the match model and the current challenge. Every body is laid out by hand from the wire format.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "GameServerPeerCodec.h"
#include "NetOpSession.h"
#include "NetworkOpManager.h"
#include "PVPModel.h"
#include "PkgCS.h"
#include "PopupGUI.h"
#include "ProfileManager.h"
#include "RankData.h"
#include "WorldPVPItem.h"

namespace NetworkOpManagerMatchTestCases {

namespace {

using netoptest::I32;
using netoptest::Str;
using netoptest::U32;
using netoptest::U64;

using HalvornGame::NetEventData;
using HalvornGame::PopupGUI;
using HalvornGame::PVPItemData;
using HalvornGame::PVPModel;
using HalvornGame::WorldPVPItem;
using netoptest::OpCase;
using testpeers::GameServerPeerCodec;

// Builds hex text, not raw bytes: the pieces are joined as strings, and a body becomes bytes only
// when it passes through GameServerPeerCodec::FromHex, as the SetReply and Push calls below do.
std::string Words(std::initializer_list<uint32_t> values) {
    std::string out;
    for (uint32_t value : values) {
        out += U32(value);
    }
    return out;
}

// A challenge entry: text1 (the key), text2, id1, value1 (score), value2 (mode), value3 (state),
// text3, id2, value4, two runs and the reward, four values each.
std::string Challenge(const std::string& key, uint32_t state, const std::string& text = "",
                      uint32_t base = 0) {
    // Each group of values has its own offset from base, so a value that lands in the wrong field
    // shows up in a check. With base 100 the score is 101, the first run starts at 111, the second
    // at 121 and the reward at 131. The state is passed separately because the list tests choose
    // entries by it.
    return Str(key) + Str("") + U64(0) + Words({base + 1, base + 2, state}) + Str(text) + U64(0) + U32(0) +
           Words({base + 11, base + 12, base + 13, base + 14}) +
           Words({base + 21, base + 22, base + 23, base + 24}) +
           Words({base + 31, base + 32, base + 33, base + 34});
}
// The other player of a challenge: picture address, name, a value.
std::string Detail(const std::string& name) {
    // The name also ends the picture address, so a test can tell whose detail an entry received.
    // The 7 is what the list test expects back in detailValue.
    return Str("http://pics/" + name) + Str(name) + U32(7);
}
// A challenge list notification: count, the details, the challenges, a value.
std::string ListNotify(const std::vector<std::pair<std::string, uint32_t>>& entries) {
    // The wire puts the details of all entries before the first challenge, so the two parts grow
    // in separate strings. An entry's detail and challenge are matched by position: for {open1,
    // done1} the body is count 2, n-open1, n-done1, open1, done1, 0.
    std::string details;
    std::string challenges;
    for (const auto& [key, state] : entries) {
        details += Detail("n-" + key);
        challenges += Challenge(key, state);
    }
    return I32(static_cast<int32_t>(entries.size())) + details + challenges + U32(0);
}
// A client status record without its text: status, final score, match id, three values.
std::string ClientStatus(uint32_t status, uint32_t score, uint32_t matchId, uint32_t v4 = 0, uint32_t v5 = 0,
                         uint32_t v6 = 0) {
    // The closing I32(0) is the length of the empty text. The last three values default to 0,
    // which is what the status requests send; replies use them for the rival's score, the rival's
    // distance and the opponent kind.
    return Words({status, score, matchId, v4, v5, v6}) + I32(0);
}
// A rival status record without its text: open id, value1-6, the u64 value7, value8-11.
std::string RivalStatus(const std::string& openId, const std::vector<uint32_t>& v) {
    // The vector must hold at least ten elements, because they are read without a check. Its
    // indexes skip the u64: v[0] to v[5] are value1 to value6, while v[6] to v[9] are value8 to
    // value11.
    return Str(openId) + Words({v[0], v[1], v[2], v[3], v[4], v[5]}) + U64(0) +
           Words({v[6], v[7], v[8], v[9]}) + I32(0);
}
// The parameters are not in wire order: v4 to v6 belong to the client record, which is written
// before the rival's. The default rival is ten zeros, the length RivalStatus needs.
std::string StatusReply(int32_t result, uint32_t state,
                        const std::vector<uint32_t>& rival = std::vector<uint32_t>(10), uint32_t v4 = 0,
                        uint32_t v5 = 0, uint32_t v6 = 0) {
    return I32(result) + ClientStatus(state, 0, 77, v4, v5, v6) + RivalStatus("rival9", rival);
}
// One world-match history entry.
std::string MatchItem(uint64_t matchId, uint32_t level, uint32_t taken, const std::string& openId) {
    // After the level and the taken flag the values simply count up from 3 to 16, five before the
    // open id and nine after it. That makes fourteen different numbers, so the history test can
    // see any field that is read out of order.
    std::string out = U64(matchId) + Words({level, taken, 3, 4, 5, 6, 7}) + Str(openId);
    for (uint32_t v = 8; v <= 16; ++v) {
        out += U32(v);
    }
    return out + Str("nick-" + openId) + Str("http://pics/" + openId);
}

// The match id SetUp gives the run and the status requests are expected to carry. StatusReply
// writes the same 77 as a literal in its replies.
constexpr int64_t kChallengeId = 77;

// Fixture for the match tests. It presets the profile values that the status requests put on the
// wire and adds short ways to reach the model, the open message box and minimal list entries.
class NetworkOpManagerMatch : public netoptest::NetOpSession {
protected:
    void SetUp() override {
        NetOpSession::SetUp();
        // These three values reappear in the expected bodies of command 532: the rival's open id
        // comes first, 4321 is the score sent with status 3, and the challenge id is the match id.
        Profile().GetPlayerData().GetWorldMatchRival().openId = "rival9";
        Profile().GetGameData().finalScore = 4321;
        Profile().GetGameData().match.challengeId = kChallengeId;
    }
    static PVPModel& Model() { return Profile().GetPVPModel(); }
    static const HalvornGame::MessageInfo* Box() { return PopupGUI::self->GetCurrentMessage(); }
    // Sets nothing but the key, so the other fields keep their defaults; the poke test relies on
    // the default state being 0.
    static PVPItemData Item(const std::string& key) {
        PVPItemData item;
        item.key = key;
        return item;
    }
    // Fills the match id and the rival's account, the two values a reward request sends.
    static WorldPVPItem World(uint64_t matchId, const std::string& openId) {
        WorldPVPItem item;
        item.matchId = matchId;
        item.rival.accountId = openId;
        return item;
    }
    // A failure that must open the retry box, not end in an event; giving up then reports it.
    void ExpectRetryBox(const char* name, const std::function<void()>& call, uint32_t cmd, int32_t eventId) {
        SCOPED_TRACE(name);
        // Event 0 stands for no event: while the box is open the failure must not be reported yet.
        ExchangeFailing(name, call, cmd, 0);
        // An ASSERT leaves this helper but not the test that called it, so a table loop goes on
        // with its next row. The trace above names the row that failed.
        ASSERT_NE(Box(), nullptr) << "no retry box";
        // The box carries the sequence number of the last frame sent for this command, which ties
        // the player's answer to the request that failed.
        EXPECT_EQ(Box()->userData, static_cast<int64_t>(FramesOf(cmd).back().head.sequence));
        // Button 1 is the one that gives up. The frame after it lets the event come out, and
        // exactly one event is allowed, with the network error text.
        ASSERT_TRUE(PopupGUI::self->PressButton(1));
        Frame();
        ASSERT_EQ(HeardIds(), std::vector<int32_t>{eventId});
        EXPECT_EQ(Heards()[0].message, "network error!");
    }
};

TEST_F(NetworkOpManagerMatch, EveryOperationAnswersWithItsEvent) {
    auto& m = Manager();
    const std::string challengeOk = I32(0) + Challenge("friend1", 2, "friend1", 100);
    // A refusal still carries a complete challenge record with an empty key, so the reply keeps
    // its full layout whatever the result.
    const std::string challengeNo = I32(-9) + Challenge("", 0);
    const std::string applyCondition = Words({2, 0, 0, 0, 0, 0});
    // All eight bytes of the id differ, so a wrong byte order or a cut to 32 bits would change the
    // expected request body.
    const WorldPVPItem claimed = World(0x0102030405060708ull, "foe");
    // The challenge start changes the run's match id; the status polls carry it.
    auto poll = [&](int32_t status) {
        // The accepted challenge start earlier in the table stores 88 as the match id. Without
        // this line the status rows would send 88 where their bodies expect 77.
        Profile().GetGameData().match.challengeId = kChallengeId;
        m.RequestWorldPVPMatchStatus(status, false);
    };
    // A row holds the name, the call, the request command and body, the reply command and body,
    // then the event, its result and its message. A refusal passes the server's result on
    // unchanged, whether negative or positive, with "server error!". World status is the one
    // operation here whose refusal uses another event, 306 instead of 297. The last argument of
    // FinishAcceptChallenge does not appear in its body: 88 and 1 go out as {88, 0}, while
    // FinishOriChallenge sends {88, 1, 0}.
    const OpCase cases[] = {
        {"issued list", [&] { m.UpdateOriginPvpList(); }, 566, U32(1), 567, I32(0) + U32(0), 285, 0, ""},
        {"issued list refused", [&] { m.UpdateOriginPvpList(); }, 566, U32(1), 567, I32(-3) + U32(0), 285, -3,
         "server error!"},
        {"received list", [&] { m.UpdateAcceptPvpList(); }, 568, U32(1), 569, I32(0) + U64(0) + U32(0), 286,
         0, ""},
        {"received list refused", [&] { m.UpdateAcceptPvpList(); }, 568, U32(1), 569,
         I32(-4) + U64(0) + U32(0), 286, -4, "server error!"},
        {"challenge start", [&] { m.StartOriChallenge("friend1", 5); }, 572, Str("friend1") + U32(5), 573,
         I32(0) + U32(88), 287, 0, ""},
        {"challenge start refused", [&] { m.StartOriChallenge("friend1", 5); }, 572, Str("friend1") + U32(5),
         573, I32(-1006) + U32(0), 287, -1006, "server error!"},
        {"challenge finish", [&] { m.FinishOriChallenge("friend1", 88, 1); }, 570,
         Str("friend1") + Words({88, 1, 0}), 571, challengeOk, 288, 0, ""},
        {"challenge finish refused", [&] { m.FinishOriChallenge("friend1", 88, 1); }, 570,
         Str("friend1") + Words({88, 1, 0}), 571, challengeNo, 288, -9, "server error!"},
        {"answer start", [&] { m.StartAcceptChallenge("boss"); }, 562, Str("boss"), 563, I32(0) + U32(0), 289,
         0, ""},
        {"answer start refused", [&] { m.StartAcceptChallenge("boss"); }, 562, Str("boss"), 563,
         I32(-1002) + U32(0), 289, -1002, "server error!"},
        {"answer finish", [&] { m.FinishAcceptChallenge("boss", 88, 1); }, 560, Str("boss") + Words({88, 0}),
         561, challengeOk, 290, 0, ""},
        {"answer finish refused", [&] { m.FinishAcceptChallenge("boss", 88, 1); }, 560,
         Str("boss") + Words({88, 0}), 561, challengeNo, 290, -9, "server error!"},
        {"poke", [&] { m.PokeReceiver("friend1", 2, "hurry"); }, 576, U32(2) + Str("friend1") + Str("hurry"),
         577, I32(0) + U64(0) + Str("friend1"), 291, 0, ""},
        {"poke refused", [&] { m.PokeReceiver("friend1", 2, "hurry"); }, 576,
         U32(2) + Str("friend1") + Str("hurry"), 577, I32(6) + U64(0) + Str(""), 291, 6, "server error!"},
        {"challenge reward", [&] { m.ReqChanllengeReward("friend1"); }, 574, Str("friend1"), 575,
         I32(0) + Str("friend1"), 292, 0, ""},
        {"challenge reward refused", [&] { m.ReqChanllengeReward("friend1"); }, 574, Str("friend1"), 575,
         I32(3) + Str("friend1"), 292, 3, "server error!"},
        {"world apply", [&] { m.RequestWorldPVPMatchApply(); }, 530, U32(0) + Words({0, 0, 0, 0, 0, 0}), 531,
         I32(0) + I32(30) + applyCondition, 294, 0, ""},
        {"world apply refused", [&] { m.RequestWorldPVPMatchApply(); }, 530,
         U32(0) + Words({0, 0, 0, 0, 0, 0}), 531, I32(-116) + I32(0) + applyCondition, 294, -116,
         "server error!"},
        {"world status", [&] { poll(1); }, 532, Str("rival9") + ClientStatus(1, 0, kChallengeId), 533,
         StatusReply(0, 2), 297, 0, ""},
        {"world status refused", [&] { poll(1); }, 532, Str("rival9") + ClientStatus(1, 0, kChallengeId), 533,
         StatusReply(-7, 0), 306, -7, "server error!"},
        {"world history", [&] { m.RequestWolrdPVPHistoryList(); }, 539, U32(0), 540, I32(0) + I32(0), 303, 0,
         ""},
        {"world history refused", [&] { m.RequestWolrdPVPHistoryList(); }, 539, U32(0), 540, I32(-4) + I32(0),
         303, -4, "server error!"},
        {"world reward", [&] { m.RequestWorldPVPGetReward(claimed); }, 541,
         U64(0x0102030405060708ull) + Str("foe"), 542, I32(0), 304, 0, ""},
        {"world reward refused", [&] { m.RequestWorldPVPGetReward(claimed); }, 541,
         U64(0x0102030405060708ull) + Str("foe"), 542, I32(-2), 304, -2, "server error!"},
    };
    // The rows run in one fixture, so what one reply writes into the profile is still there for
    // the next row.
    for (const OpCase& c : cases) {
        Exchange(c);
    }

    // Here eventId is the event that reports the failure. With retryBox set it comes only after
    // the player gives up; otherwise it comes straight away.
    struct Failing {
        const char* name;
        std::function<void()> call;
        uint32_t cmd;
        int32_t eventId;
        bool retryBox;
    };
    // The box is expected for the two challenge finishes and for the status of a finished run, the
    // requests that deliver a run's outcome. Command 532 appears twice because the status decides:
    // poll(1) fails straight into event 306, poll(3) opens the box first.
    const Failing failing[] = {
        {"issued list", [&] { m.UpdateOriginPvpList(); }, 566, 285, false},
        {"received list", [&] { m.UpdateAcceptPvpList(); }, 568, 286, false},
        {"challenge start", [&] { m.StartOriChallenge("friend1", 5); }, 572, 287, false},
        {"challenge finish", [&] { m.FinishOriChallenge("friend1", 88, 1); }, 570, 288, true},
        {"answer start", [&] { m.StartAcceptChallenge("boss"); }, 562, 289, false},
        {"answer finish", [&] { m.FinishAcceptChallenge("boss", 88, 1); }, 560, 290, true},
        {"poke", [&] { m.PokeReceiver("friend1", 2, "hurry"); }, 576, 291, false},
        {"challenge reward", [&] { m.ReqChanllengeReward("friend1"); }, 574, 292, false},
        {"world apply", [&] { m.RequestWorldPVPMatchApply(); }, 530, 294, false},
        {"world status", [&] { poll(1); }, 532, 306, false},
        {"world status of the finished run", [&] { poll(3); }, 532, 306, true},
        {"world history", [&] { m.RequestWolrdPVPHistoryList(); }, 539, 303, false},
        {"world reward", [&] { m.RequestWorldPVPGetReward(claimed); }, 541, 304, false},
    };
    for (const Failing& f : failing) {
        if (f.retryBox) {
            ExpectRetryBox(f.name, f.call, f.cmd, f.eventId);
        } else {
            ExchangeFailing(f.name, f.call, f.cmd, f.eventId);
            EXPECT_EQ(Box(), nullptr) << f.name;
        }
    }
    // A failed list request is over: the next one goes out.
    peer.SetNoReply(566, false);
    // This also shows that the failure ended the wait for the list: while a list request is in
    // flight, another call sends nothing, as the next test checks.
    Exchange({"issued list again", [&] { m.UpdateOriginPvpList(); }, 566, U32(1), 567, I32(0) + U32(0), 285,
              0, ""});
}

TEST_F(NetworkOpManagerMatch, ASecondIssuedListRequestInFlightSendsNothing) {
    peer.SetReply(566, 567, GameServerPeerCodec::FromHex(I32(0) + U32(0)));
    // The hold has to be in place before the request, or the answer could arrive before the second
    // call is tried.
    peer.HoldReplies(566);
    Manager().UpdateOriginPvpList();
    // The first request must have reached the peer before the silence is measured; otherwise its
    // own frame could be taken for one sent by the second call.
    ASSERT_TRUE(RunUntil([&] { return CountOf(566) == 1; }));
    ExpectNothingSent([&] { Manager().UpdateOriginPvpList(); });
    peer.ReleaseHeld();
    // Event 285 marks the reply as handled. Calling again before it would meet the same block as
    // the second call did.
    ASSERT_TRUE(RunUntil([&] { return HeardEvent(285); }));
    Manager().UpdateOriginPvpList();
    EXPECT_TRUE(RunUntil([&] { return CountOf(566) == 2; })) << "the answered request ended the wait";
}

// The notifications before each list reply are staged; the reply puts them in the model.
TEST_F(NetworkOpManagerMatch, ListNotificationsAreStagedUntilTheReply) {
    // Registers the handlers for the pushed commands, among them 578 and 579 used below.
    Manager().AddNotifyObsevers();
    // The stale entries serve two checks: they must still be there while the replies are held, and
    // they must be gone once the replies are handled.
    Model().GetSentChallenges() = {Item("stale")};
    Model().GetReceivedChallenges() = {Item("stale")};
    peer.SetReply(566, 567, GameServerPeerCodec::FromHex(I32(0) + U32(0)));
    peer.SetReply(568, 569, GameServerPeerCodec::FromHex(I32(0) + U64(0) + U32(0)));
    peer.HoldReplies(566);
    peer.HoldReplies(568);
    Manager().UpdateOriginPvpList();
    Manager().UpdateAcceptPvpList();
    // Both requests must be out before the pushes, because a request starts from empty staging
    // lists and would drop anything staged earlier.
    ASSERT_TRUE(RunUntil([&] { return CountOf(566) == 1 && CountOf(568) == 1; }));
    // Two pushes of 578 add up to one list. The state sorts the entries: open1 (0) and open2 (5)
    // go to the sent challenges, done1 (2) to the results.
    peer.Push(578, GameServerPeerCodec::FromHex(ListNotify({{"open1", 0}, {"done1", 2}})));
    peer.Push(578, GameServerPeerCodec::FromHex(ListNotify({{"open2", 5}})));
    peer.Push(579, GameServerPeerCodec::FromHex(ListNotify({{"asked1", 1}, {"over1", 2}, {"asked2", 0}})));
    // Gives the pushes several frames to be read, so the unchanged size below means they were
    // staged and not merely late.
    for (int i = 0; i < 10; ++i) {
        Frame();
    }
    EXPECT_EQ(Model().GetSentChallenges().size(), 1u) << "the model waits for the reply";
    peer.ReleaseHeld();
    ASSERT_TRUE(RunUntil([&] { return HeardEvent(285) && HeardEvent(286); }));

    auto keys = [](const std::vector<PVPItemData>& list) {
        std::vector<std::string> out;
        for (const PVPItemData& item : list) {
            out.push_back(item.key);
        }
        return out;
    };
    EXPECT_EQ(keys(Model().GetSentChallenges()), (std::vector<std::string>{"open1", "open2"}));
    EXPECT_EQ(keys(Model().GetChallengeResults()), (std::vector<std::string>{"done1"}));
    EXPECT_EQ(keys(Model().GetReceivedChallenges()), (std::vector<std::string>{"asked1", "asked2"}))
        << "a received challenge in state 2 is not listed";

    // This refers to an element of the model's own list, so it must not be used after the next
    // reply replaces that list.
    const PVPItemData& open2 = Model().GetSentChallenges()[1];
    EXPECT_EQ(open2.nickname, "n-open2");
    EXPECT_EQ(open2.logoUrl, "http://pics/n-open2");
    EXPECT_EQ(open2.detailValue, 7u);
    // Challenge was built with base 0, so the expected numbers are the bare offsets: score 1, mode
    // 2, runs from 11 and 21.
    EXPECT_EQ(open2.score, 1u);
    EXPECT_EQ(open2.mode, 2u);
    EXPECT_EQ(open2.state, 1u) << "the state is clamped to 0 or 1";
    // The value from the wire is kept unclamped beside the state: 5 arrives, state becomes 1 and
    // listState stays 5.
    EXPECT_EQ(open2.listState, 5u);
    EXPECT_EQ(open2.firstRun[0], 11u);
    EXPECT_EQ(open2.firstRun[3], 14u);
    EXPECT_EQ(open2.secondRun[0], 21u);
    EXPECT_EQ(open2.secondRun[3], 24u);
    EXPECT_EQ(Model().GetSentChallenges()[0].state, 0u);

    // The next request starts from empty staging lists.
    Exchange(
        {"again", [&] { Manager().UpdateOriginPvpList(); }, 566, U32(1), 567, I32(0) + U32(0), 285, 0, ""});
    // With no notification before it, a reply puts empty lists in the model, so the entries of the
    // previous request are gone from both.
    EXPECT_TRUE(Model().GetSentChallenges().empty());
    EXPECT_TRUE(Model().GetChallengeResults().empty());
}

TEST_F(NetworkOpManagerMatch, ChallengeRepliesWriteTheModelAndTheCurrentChallenge) {
    HalvornGame::ChanllengeData& match = Profile().GetGameData().match;
    Exchange({"start", [&] { Manager().StartOriChallenge("friend1", 0); }, 572, Str("friend1") + U32(0), 573,
              I32(0) + U32(88), 287, 0, ""});
    // The second value of the start reply replaces the 77 from SetUp and becomes the id of the
    // current challenge.
    EXPECT_EQ(match.challengeId, 88u);

    Exchange({"finish", [&] { Manager().FinishOriChallenge("friend1", 88, 0); }, 570,
              Str("friend1") + Words({88, 0, 0}), 571, I32(0) + Challenge("friend1", 2, "", 100), 288, 0,
              ""});
    // The record's reward goes to the first four result values: base 100 plus 31 to 34 gives 131
    // to 134.
    EXPECT_EQ(std::vector<uint32_t>(match.resultValues, match.resultValues + 4),
              (std::vector<uint32_t>{131, 132, 133, 134}));

    match.sideA.accountId = "boss";
    // The answered key is listed twice with another between: finishing must remove both copies and
    // keep "other". A reward claim differs, taking one entry for each grant.
    Model().GetReceivedChallenges() = {Item("boss"), Item("other"), Item("boss")};
    Exchange({"answer", [&] { Manager().FinishAcceptChallenge("boss", 88, 0); }, 560,
              Str("boss") + Words({88, 0}), 561, I32(0) + Challenge("boss", 2, "tester", 200), 290, 0, ""});
    ASSERT_EQ(Model().GetReceivedChallenges().size(), 1u);
    EXPECT_EQ(Model().GetReceivedChallenges()[0].key, "other");
    // Base 200 plus 31 is 231. The text below is the record's third text, which the reply also
    // copies into the current challenge.
    EXPECT_EQ(match.resultValues[0], 231u);
    EXPECT_EQ(match.resultText, "tester");

    Model().GetSentChallenges() = {Item("friend1"), Item("friend2")};
    Exchange({"poke", [&] { Manager().PokeReceiver("friend1", 0, ""); }, 576,
              U32(0) + Str("friend1") + Str(""), 577, I32(0) + U64(0) + Str("friend1"), 291, 0, ""});
    // A granted poke moves the entry with the replied key to state 3 and leaves its neighbour at
    // 0.
    EXPECT_EQ(Model().GetSentChallenges()[0].state, 3u);
    EXPECT_EQ(Model().GetSentChallenges()[1].state, 0u);
}

// A refused claim leaves the reward due: the result stays listed and the refusal is reported.
TEST_F(NetworkOpManagerMatch, AChallengeRewardIsTakenOnlyWhenGranted) {
    // The repeated key shows that a grant removes the first match alone: {friend1, friend2,
    // friend1} becomes {friend2, friend1}.
    Model().GetChallengeResults() = {Item("friend1"), Item("friend2"), Item("friend1")};
    Exchange({"refused", [&] { Manager().ReqChanllengeReward("friend1"); }, 574, Str("friend1"), 575,
              I32(3) + Str("friend1"), 292, 3, "server error!"});
    EXPECT_EQ(Model().GetChallengeResults().size(), 3u);
    Exchange({"granted", [&] { Manager().ReqChanllengeReward("friend1"); }, 574, Str("friend1"), 575,
              I32(0) + Str("friend1"), 292, 0, ""});
    ASSERT_EQ(Model().GetChallengeResults().size(), 2u);
    EXPECT_EQ(Model().GetChallengeResults()[0].key, "friend2");
    EXPECT_EQ(Model().GetChallengeResults()[1].key, "friend1");
}

// Only a granted claim removes an entry, and the one removed is the match claimed.
TEST_F(NetworkOpManagerMatch, AWorldRewardRemovesTheClaimedMatchOnlyWhenGranted) {
    // The claimed match sits in the middle, so removing the first or the last entry by mistake
    // would be noticed.
    Model().GetWorldResults() = {World(1, "first"), World(2, "second"), World(3, "third")};
    const WorldPVPItem claimed = World(2, "second");
    const std::string body = U64(2) + Str("second");
    Exchange({"refused", [&] { Manager().RequestWorldPVPGetReward(claimed); }, 541, body, 542, I32(-2), 304,
              -2, "server error!"});
    EXPECT_EQ(Model().GetWorldResults().size(), 3u);
    Exchange({"granted", [&] { Manager().RequestWorldPVPGetReward(claimed); }, 541, body, 542, I32(0), 304, 0,
              ""});
    ASSERT_EQ(Model().GetWorldResults().size(), 2u);
    EXPECT_EQ(Model().GetWorldResults()[0].matchId, 1u);
    EXPECT_EQ(Model().GetWorldResults()[1].matchId, 3u);
    // A grant must also work when the list no longer holds the match: nothing is removed and event
    // 304 is still reported.
    Model().GetWorldResults().clear();
    Exchange({"nothing due", [&] { Manager().RequestWorldPVPGetReward(claimed); }, 541, body, 542, I32(0),
              304, 0, ""});
}

TEST_F(NetworkOpManagerMatch, TheApplicationSendsTheChosenLevelAndReportsTheWaitCapped) {
    // The seven values differ, so the request body shows which are sent and in what order: value1
    // to value6 go out, and value7, the 99, does not. The table key 3 must equal the chosen level
    // for the record to be found.
    PkgCS::PvpMatchRewardData reward{};
    reward.value1 = 3;
    reward.value2 = 50;
    reward.value3 = 60;
    reward.value4 = 5;
    reward.value5 = 6;
    reward.value6 = 9;
    reward.value7 = 99;
    Model().GetRewardTable()[3] = reward;
    Model().SetMatchLevel(3);
    // No announced wait is negative, so -1 left here would mean the event brought no payload.
    float wait = -1.0f;
    Inspector() = [&](const Zudad::Event& event, const NetEventData& payload) {
        if (event.mId == 294 && payload.data != nullptr) {
            wait = *static_cast<const float*>(payload.data);
        }
    };
    // The wait is cut to 1000: 5000 shows as 1000, 1000 itself is unchanged and 300 passes
    // through.
    const struct {
        int32_t announced;
        float shown;
    } cases[] = {{5000, 1000.0f}, {1000, 1000.0f}, {300, 300.0f}};
    for (const auto& c : cases) {
        Exchange({"apply", [&] { Manager().RequestWorldPVPMatchApply(); }, 530,
                  U32(0) + Words({3, 50, 60, 5, 6, 9}), 531,
                  I32(0) + I32(c.announced) + Words({3, 0, 0, 0, 0, 0}), 294, 0, ""});
        EXPECT_EQ(wait, c.shown) << c.announced;
    }
}

TEST_F(NetworkOpManagerMatch, TheFinishedRunsStatusCarriesTheScoreUnlessFlaggedAndOffersTheRetryBox) {
    Exchange({"score", [&] { Manager().RequestWorldPVPMatchStatus(3, false); }, 532,
              Str("rival9") + ClientStatus(3, 4321, kChallengeId), 533, StatusReply(0, 2), 297, 0, ""});
    // The flag changes the score alone: 4321 becomes 0, while the rival, the status and the match
    // id stay the same.
    const std::string flagged = Str("rival9") + ClientStatus(3, 0, kChallengeId);
    Exchange({"flagged", [&] { Manager().RequestWorldPVPMatchStatus(3, true); }, 532, flagged, 533,
              StatusReply(0, 2), 297, 0, ""});
    ExpectRetryBox(
        "flagged failure", [&] { Manager().RequestWorldPVPMatchStatus(3, true); }, 532, 306);
    // The failed attempt sent the same body as the answered one, so the flag still holds when the
    // request ends in the retry box.
    EXPECT_EQ(LastBodyHex(532), flagged);
}

TEST_F(NetworkOpManagerMatch, StatusRepliesByResultAndState) {
    HalvornGame::ChanllengeData& match = Profile().GetGameData().match;
    match.matchKind = 2;
    match.sideB.name = "Rivalry";
    // The numbers match the record's field names; 7 is missing because value7 is the u64 that
    // RivalStatus writes as 0.
    const std::vector<uint32_t> rival = {1, 2, 3, 4, 5, 6, 8, 9, 10, 11};
    int32_t reportedState = -1;
    Inspector() = [&](const Zudad::Event& event, const NetEventData& payload) {
        if (event.mId == 299 && payload.data != nullptr) {
            reportedState = static_cast<int32_t>(
                static_cast<const PkgCS::CSPvpMatchStatusGetHeartBeatRes*>(payload.data)->status.status);
        }
    };
    const std::string body = Str("rival9") + ClientStatus(2, 0, kChallengeId);
    auto status = [&] { Manager().RequestWorldPVPMatchStatus(2, false); };
    // The match is gone: its own event, nothing stored.
    Exchange({"gone", status, 532, body, 533, StatusReply(-105, 4, rival), 305, 0, ""});
    // A result of -105 must lead to event 305 alone, without the general refusal event 306 that -7
    // gives in the table test.
    EXPECT_EQ(HeardIds(), std::vector<int32_t>{305});
    EXPECT_EQ(match.resultValues[0], 0u);
    // Still running: nothing at all.
    Exchange({"running", status, 532, body, 533, StatusReply(1, 4, rival), 0, 0, ""});
    EXPECT_EQ(match.resultValues[0], 0u);

    // The reply's state picks the event when the result is 0: state 2 gives 297, state 3 gives 299
    // and state 4 gives 300.
    Exchange({"run ended", status, 532, body, 533, StatusReply(0, 3, rival), 299, 0, ""});
    EXPECT_EQ(reportedState, 3);
    // While the match is not over, the rival's first seven values are stored: v[0] to v[6], which
    // are 1 to 6 and then 8.
    EXPECT_EQ(std::vector<uint32_t>(match.resultValues, match.resultValues + 7),
              (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 8}));
    EXPECT_EQ(match.resultValues[7], 0u) << "the final values wait for the end";

    // The last client value is the opponent kind, and it decides the name on the result: 0 takes
    // the rival's open id, 1 and 3 take the name of side B, and 2 leaves the name as it was.
    const struct {
        uint32_t kind;
        const char* name;
    } over[] = {{0, "rival9"}, {1, "Rivalry"}, {3, "Rivalry"}, {2, "kept"}};
    for (const auto& c : over) {
        // Set again for each row, so a name written by the row before cannot pass for this row's
        // result.
        match.resultName = "kept";
        Exchange({"over", status, 532, body, 533, StatusReply(0, 4, rival, 12, 13, c.kind), 300, 0, ""});
        EXPECT_EQ(match.opponentKind, c.kind);
        EXPECT_EQ(match.resultName, c.name) << c.kind;
        // The last four slots join two records: v[8] and v[9] of the rival give 10 and 11, then
        // the client's fourth and fifth values give 12 and 13.
        EXPECT_EQ(std::vector<uint32_t>(match.resultValues + 7, match.resultValues + 11),
                  (std::vector<uint32_t>{10, 11, 12, 13}));
        EXPECT_FALSE(HeardEvent(306)) << "a status reply never reports its own success";
    }
}

// The settled match's last four values: the outcome, the player's score as the server counted it,
// the rival's score and distance. They reach the record the result page reads: the winner by the
// outcome, both scores, the rival's distance; the player's distance stays the run's own.
TEST_F(NetworkOpManagerMatch, ASettledWorldMatchNamesItsWinnerAndBothRuns) {
    HalvornGame::ChanllengeData& match = Profile().GetGameData().match;
    const std::string me = Profile().GetAccountId();
    // Outcomes 1 and 3 name the player as winner, 0 names the rival, and 2 names nobody.
    const struct {
        uint32_t outcome;
        std::string winner;
    } cases[] = {{1, me}, {3, me}, {0, "rival9"}, {2, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.outcome);
        // Each row starts from a cleared record. Account ids, a stale winner and the local run are
        // then filled in before the reply; the stale text proves that outcome 2 empties the winner
        // and does not just skip it.
        match.Reset();
        match.matchKind = 2;
        match.challengeId = kChallengeId;
        match.sideA.accountId = me;
        match.sideB.accountId = "rival9";
        match.resultText = "stale";
        match.RecordPlayerRun(4321, 900);
        // Index 8 is the outcome and index 9 the player's score as counted by the server. The
        // rival's score 3800 and distance 700 travel in the client record, as v4 and v5 of
        // StatusReply.
        const std::vector<uint32_t> rival = {0, 0, 0, 0, 0, 0, 0, 1, c.outcome, 4400};
        Exchange({"settled", [&] { Manager().RequestWorldPVPMatchStatus(4, false); }, 532,
                  Str("rival9") + ClientStatus(4, 0, kChallengeId), 533, StatusReply(0, 4, rival, 3800, 700),
                  300, 0, ""});
        EXPECT_EQ(match.result, c.outcome);
        EXPECT_EQ(match.resultText, c.winner);
        // Slot 0 is the score and slot 2 the distance: 4321 from the local run gives way to 4400,
        // while 900 stays.
        EXPECT_EQ(std::vector<uint32_t>(match.firstRun, match.firstRun + 4),
                  (std::vector<uint32_t>{4400, 0, 900, 0}))
            << "the player's run: the server's count, the run's own distance";
        EXPECT_EQ(std::vector<uint32_t>(match.secondRun, match.secondRun + 4),
                  (std::vector<uint32_t>{3800, 0, 700, 0}));
    }
}

TEST_F(NetworkOpManagerMatch, TheHistorySplitsTakenRewardsFromThoseDue) {
    // The table holds level 4 alone, so bob's entry finds its own record and the entries of levels
    // 1 and 2 do not.
    PkgCS::PvpMatchRewardData reward{};
    reward.value1 = 4;
    Model().GetRewardTable()[4] = reward;
    // Both lists start with an old entry, so the sizes checked below also prove that the reply
    // replaces them and does not append.
    Model().GetWorldHistory() = {World(99, "stale")};
    Model().GetWorldResults() = {World(98, "stale")};
    const std::string reply = I32(0) + I32(3) + MatchItem(10, 1, 0, "alice") + MatchItem(11, 4, 1, "bob") +
                              MatchItem(0x1122334455667788ull, 2, 0, "carol");
    Exchange(
        {"history", [&] { Manager().RequestWolrdPVPHistoryList(); }, 539, U32(0), 540, reply, 303, 0, ""});
    const std::vector<WorldPVPItem>& due = Model().GetWorldResults();
    const std::vector<WorldPVPItem>& taken = Model().GetWorldHistory();
    // The taken flags are 0, 1, 0: alice and carol are still due, in the order they were sent, and
    // bob goes to the history.
    ASSERT_EQ(due.size(), 2u);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(due[0].rival.accountId, "alice");
    EXPECT_EQ(due[1].matchId, 0x1122334455667788ull);
    const WorldPVPItem& bob = taken[0];
    EXPECT_EQ(bob.rival.accountId, "bob");
    EXPECT_EQ(bob.rival.name, "nick-bob");
    // The picture address is not stored as received; it goes through the same function the rank
    // entries offer, so the expected value is computed here too.
    EXPECT_EQ(bob.rival.logoUrl, HalvornGame::RankData::sGetLogoUrl("http://pics/bob", "bob"));
    EXPECT_EQ(bob.matchLevel, 4u);
    EXPECT_EQ(bob.rewardTaken, 1u);
    // The entry's fourteen values land in order.
    EXPECT_EQ(bob.result, 3u);
    EXPECT_EQ(std::vector<uint32_t>(bob.firstRun, bob.firstRun + 4), (std::vector<uint32_t>{4, 5, 6, 7}));
    EXPECT_EQ(std::vector<uint32_t>(bob.secondRun, bob.secondRun + 4), (std::vector<uint32_t>{8, 9, 10, 11}));
    EXPECT_EQ((std::vector<uint32_t>{bob.rival.score, bob.rival.role, bob.rival.mount, bob.rival.petType,
                                     bob.rivalLevel}),
              (std::vector<uint32_t>{12, 13, 14, 15, 16}));
    // Level 1 is not in the table: the record with the smallest id stands in.
    EXPECT_EQ(due[0].rewardId, 4u);
}

} // namespace

} // namespace NetworkOpManagerMatchTestCases
