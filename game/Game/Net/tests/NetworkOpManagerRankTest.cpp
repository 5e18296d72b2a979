// The rank, nearby-player, mask and achievement-flag operations against the loopback game server:
// request bodies and reply bodies are written out by hand from the record layouts (big-endian,
// texts as a u32 length then the text and its NUL).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "AchievementModel.h"
#include "LBSModel.h"
#include "NetOpSession.h"
#include "NetworkOpManager.h"
#include "PkgCS.h"
#include "PopupGUI.h"
#include "ProfileManager.h"
#include "RankData.h"
#include "RankModel.h"

namespace NetworkOpManagerRankTestCases {

namespace {

using netoptest::I32;
using netoptest::Str;
using netoptest::U32;
using netoptest::U64;
using netoptest::U8;

using HalvornGame::NetworkOpManager;
using HalvornGame::RankData;
using netoptest::OpCase;

// An attribute list: count, then (id, value) pairs.
std::string Attributes(const std::vector<std::pair<uint32_t, uint32_t>>& attributes) {
    // The count is written first as a signed word, so an empty list is a lone zero, and {{1, 3}}
    // becomes the words 1, 1, 3.
    std::string out = I32(static_cast<int32_t>(attributes.size()));
    for (const auto& [id, value] : attributes) {
        out += U32(id) + U32(value);
    }
    return out;
}
// A player record with no scores, marks or attributes; a nickname gives it a detail extra.
std::string SimplePlayer(const std::string& openId, const std::string& nickname = "") {
    // The parts must stay in record order: open id, first attribute list, scores, the three social
    // status fields, marks, second attribute list. A zero count means that no elements follow it,
    // which is why the record can stay this short.
    std::string out = Str(openId) + Attributes({}) + I32(0) /* scores */ + U64(0) + I32(0) + U64(0) +
                      I32(0) /* marks */ + Attributes({});
    // The extras count comes last, and zero ends the record here, so the next player's open id can
    // follow at once.
    if (nickname.empty()) {
        return out + I32(0);
    }
    // One extra of kind 2 holds a gender, a picture address and the nickname. The first two are
    // left at zero and empty because the tests that use this record compare only names.
    return out + I32(1) + U32(2) + U32(0) + Str("") + Str(nickname);
}
// The player-record request: kind 7, the count, the open ids.
std::string StrangerRequest(const std::vector<std::string>& openIds) {
    std::string out = U32(7) + I32(static_cast<int32_t>(openIds.size()));
    for (const std::string& id : openIds) {
        out += Str(id);
    }
    return out;
}
// The six words differ from one another, so a reader that took the wrong one for value1 would not
// get the expected 1.
std::string MaskInfo() {
    return U32(1) + U32(2) + U32(3) + U32(4) + U32(5) + U32(6);
}

class RankOps : public netoptest::NetOpSession {
protected:
    HalvornGame::RankModel& Ranks() { return Profile().GetRankModel(); }
    // Own entries in every list, so that rank replies ask for nothing more.
    void ListMyself() {
        // A rank reply that finds no entry for "tester" sends a player-record request (310) of its
        // own. With the entry in each list, the only 310 requests in the table test are the ones
        // its cases make.
        for (int32_t type = 0; type < HalvornGame::RANK_TYPE_COUNT; ++type) {
            RankData me;
            me.openId = "tester";
            Ranks().GetPageRank(type).entries.push_back(me);
        }
    }
};

TEST_F(RankOps, EveryOperationForSuccessRefusalAndNetworkFailure) {
    ListMyself();
    std::vector<int32_t> rankTypes; // what the rank events point at
    Inspector() = [&rankTypes](const Zudad::Event& event, const HalvornGame::NetEventData& payload) {
        // A successful mask raises 223 as well, and that event has to come without data: otherwise
        // a value would be added here and the comparison after the table would see more than the
        // two rank replies. The number is copied during delivery, so the pointer is not needed
        // later.
        if ((event.mId == 223 || event.mId == 224) && payload.data != nullptr) {
            rankTypes.push_back(*static_cast<const int32_t*>(payload.data));
        }
    };
    NetworkOpManager& m = Manager();
    PkgCS::PositionInfo position;
    position.construct();
    position.location.value1 = 1;
    position.location.value2 = 2;
    position.value = 3;
    position.cellCount = 1;
    position.cells[0] = {10, 11, 12, 13, 14};
    position.wifiCount = 1;
    std::strcpy(position.wifis[0].text, "ap");
    position.wifis[0].value = 40;
    // The body is the two 64-bit location values, one byte for the position's own value, a counted
    // list with one cell of five words, a counted list with one wifi of text and value, and last
    // the 9 that was passed beside the position.
    const std::string positionHex = U64(1) + U64(2) + U8(3) + I32(1) + U32(10) + U32(11) + U32(12) + U32(13) +
                                    U32(14) + I32(1) + Str("ap") + U32(40) + U32(9);
    // Once the position is stored the nearby ranking is asked for; its answer is what is heard.
    peer.SetReply(304, 305, testpeers::GameServerPeerCodec::FromHex(U32(0) + U32(0) + I32(0)));

    const auto rank = [&m] { m.RequestRank(1, -1, true); };
    const auto info = [&m] { m.RequestPlayerInfo({"friend-a", "friend-b"}, 0); };
    const auto setPosition = [&m, &position] { m.LBSSetPosition(position, 9); };
    const auto nearby = [&m] { m.LBSReqRank(2); };
    const auto clear = [&m] { m.LBSClearPosition(); };
    const auto strangers = [&m] { m.LBSReqStrangerInfo("stranger"); };
    const auto mask = [&m] { m.RequestMaskFriend("friend-a"); };
    const auto query = [&m] { m.QueryMaskFriend("friend-a"); };
    const auto achieve = [&m] { m.UpdateAchieveFlag(12, 1); };
    // A true flag becomes the leading 3 and a false one 7; the -1 and the rank type follow. The
    // call's argument order, type first and flag last, is thus not the order in the body.
    const std::string rankBody = U32(3) + I32(-1) + U32(1);
    const std::string maskBody = I32(1) + Str("friend-a") + U32(0);
    const std::string infoBody = StrangerRequest({"friend-a", "friend-b"});

    // Each row gives the call, the request's command and body, the reply's command and body, then
    // the event, result and message to be heard. The result sits at a different place in each
    // reply: after the total for a rank, after two words for the nearby rank, after the echoed
    // request for a mask. A refused position ends with its own event 254, while a stored one ends
    // with the nearby ranking's 322.
    const OpCase cases[] = {
        {"rank", rank, 300, rankBody, 301, U32(25) + I32(0) + U32(0), 224, 0, ""},
        {"rank refused", rank, 300, rankBody, 301, U32(25) + I32(5) + U32(0), 224, 5, "server error!"},
        {"player info", info, 310, infoBody, 311, I32(0), 250, 0, ""},
        {"position", setPosition, 306, positionHex, 307, I32(0), 322, 0, ""},
        {"position refused", setPosition, 306, positionHex, 307, I32(3), 254, 3, "server error!"},
        {"nearby rank", nearby, 304, U32(0) + U32(2), 305, U32(7) + U32(8) + I32(0), 322, 0, ""},
        {"nearby rank refused", nearby, 304, U32(0) + U32(2), 305, U32(0) + U32(0) + I32(4), 322, 4,
         "server error!"},
        {"clear position", clear, 308, U8(0), 309, I32(0), 323, 0, ""},
        {"clear position refused", clear, 308, U8(0), 309, I32(2), 323, 2, "server error!"},
        {"strangers", strangers, 310, StrangerRequest({"stranger"}), 311, I32(0), 324, 0, ""},
        {"mask", mask, 320, maskBody, 321, maskBody + U32(0) + MaskInfo(), 280, 0, ""},
        {"mask refused", mask, 320, maskBody, 321, maskBody + U32(6) + MaskInfo(), 280, 6, "server error!"},
        {"query mask", query, 323, Str("friend-a"), 324, I32(1) + MaskInfo(), 281, 1, "server error!"},
        {"query mask result 0", query, 323, Str("friend-a"), 324, I32(0) + MaskInfo(), 281, 0,
         "server error!"},
        {"achievement flag", achieve, 702, I32(1) + U32(12) + U32(1), 703, I32(0), 279, 0, ""},
        {"achievement flag refused", achieve, 702, I32(1) + U32(12) + U32(1), 703, I32(9), 279, 9,
         "server error!"},
    };
    for (const OpCase& c : cases) {
        Exchange(c);
    }
    // Storing a position also sent a 304, with its own body, but the nearby rank rows ran later,
    // so the last one seen must carry their 2.
    EXPECT_EQ(LastBodyHex(304), U32(0) + U32(2));
    // The total comes from the first word of the rank reply and goes to the list of the type that
    // was asked for, here 1.
    EXPECT_EQ(Ranks().GetPageRank(1).total, 25);
    // One entry comes from the accepted rank reply and one from the refused reply, so a refusal
    // names its rank type too.
    EXPECT_EQ(rankTypes, (std::vector<int32_t>{1, 1}));

    // A network failure does not always use the event of a reply: a rank fails with 223 instead of
    // 224 and the nearby rank with 255 instead of 322. Player info, strangers, masks and the
    // achievement flag keep the event that their replies use.
    ExchangeFailing("rank fails", rank, 300, 223);
    ExchangeFailing("player info fails", info, 310, 250);
    ExchangeFailing("position fails", setPosition, 306, 254);
    ExchangeFailing("nearby rank fails", nearby, 304, 255);
    ExchangeFailing("strangers fail", strangers, 310, 324);
    ExchangeFailing("mask fails", mask, 320, 280);
    ExchangeFailing("query mask fails", query, 323, 281);
    ExchangeFailing("achievement flag fails", achieve, 702, 279);
    EXPECT_EQ(rankTypes, (std::vector<int32_t>{1, 1, 1})) << "the failure points at the rank type too";

    // Clearing the position offers the retry box; giving up reports the request's own event.
    Heards().clear();
    peer.SetNoReply(308);
    // The table has already sent this command, so the wait below compares with a count taken now,
    // not with zero.
    const size_t sent = CountOf(308);
    clear();
    // The request has to reach the server before the clock is moved; only then is the advance a
    // wait for a reply that never comes.
    ASSERT_TRUE(RunUntil([&] { return CountOf(308) == sent + 1; }));
    Advance(kPastTimeoutMs);
    ASSERT_NE(HalvornGame::PopupGUI::self->GetCurrentMessage(), nullptr);
    // While the box is open nothing has been reported: the event waits for the player's choice.
    EXPECT_TRUE(Heards().empty());
    ASSERT_TRUE(HalvornGame::PopupGUI::self->PressButton(1));
    ASSERT_EQ(Heards().size(), 1u);
    // Giving up reports 256, whereas both replies to this request, accepted and refused, report
    // 323.
    EXPECT_EQ(Heards()[0].id, 256);
    EXPECT_EQ(Heards()[0].message, "network error!");
}

TEST_F(RankOps, AMaskedFriendChangesTheRankListsAndBothEventsCarryTheMaskInfo) {
    std::vector<uint32_t> firstValues;
    Inspector() = [&firstValues](const Zudad::Event& event, const HalvornGame::NetEventData& payload) {
        if (event.mId == 280 || event.mId == 281) {
            firstValues.push_back(static_cast<const PkgCS::RankMaskInfo*>(payload.data)->value1);
        }
    };
    const std::string maskBody = I32(1) + Str("friend-a") + U32(0);
    // The word after the echoed request is the friend's result. Here it is 0, a success, which
    // also changes the rank lists and so brings 223 after 280.
    Exchange({"mask", [] { Manager().RequestMaskFriend("friend-a"); }, 320, maskBody, 321,
              maskBody + U32(0) + MaskInfo(), 280, 0, ""});
    EXPECT_EQ(HeardIds(), (std::vector<int32_t>{280, 223}));
    // An echo that lost the friend carries no result for it: not a success.
    Exchange({"mask echo without the friend", [] { Manager().RequestMaskFriend("friend-a"); }, 320, maskBody,
              321, I32(0) + U32(0) + MaskInfo(), 280, -1, "server error!"});
    // With a result of -1 the lists are left alone, so 223 does not follow this time.
    EXPECT_EQ(HeardIds(), (std::vector<int32_t>{280}));
    Exchange({"query", [] { Manager().QueryMaskFriend("friend-a"); }, 323, Str("friend-a"), 324,
              I32(0) + MaskInfo(), 281, 0, "server error!"});
    // Two values come from the mask replies and one from the query. The second was sent along with
    // result -1, so the mask info reaches listeners even when the operation did not succeed.
    EXPECT_EQ(firstValues, (std::vector<uint32_t>{1, 1, 1}));
}

TEST_F(RankOps, TheGameModeListsAreEmptiedBeforeTheirRequestTheMatchListIsKept) {
    struct Case {
        int32_t type;
        bool flag;
        size_t kept;
    };
    // Both flag values are covered, and type 2 is the one whose single old entry has to survive
    // the call.
    const Case cases[] = {{0, false, 0}, {1, true, 0}, {2, false, 1}};
    // Without a reply the lists stay as the call left them, so the sizes below show only what was
    // done before sending.
    peer.SetNoReply(300);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        RankData old;
        old.openId = "old-friend";
        Ranks().GetPageRank(c.type).entries = {old};
        const size_t before = CountOf(300);
        Manager().UpdateRankData(c.flag, c.type);
        // The size is read before waiting for the request, which proves that the list is emptied
        // inside the call itself.
        EXPECT_EQ(Ranks().GetPageRank(c.type).entries.size(), c.kept);
        ASSERT_TRUE(RunUntil([&] { return CountOf(300) == before + 1; }));
        // For {1, true} the body is 3, -1, 1 and for {2, false} it is 7, -1, 2, the same form that
        // RequestRank sends.
        EXPECT_EQ(LastBodyHex(300), U32(c.flag ? 3 : 7) + I32(-1) + U32(static_cast<uint32_t>(c.type)));
    }
}

TEST_F(RankOps, PlayerInfoAsksForTheFirstThirtyIds) {
    std::vector<std::string> ids;
    for (int i = 0; i < 40; ++i) {
        ids.push_back("player-" + std::to_string(i));
    }
    peer.SetNoReply(310);
    Manager().RequestPlayerInfo(ids, 0);
    ASSERT_TRUE(RunUntil([&] { return CountOf(310) == 1; }));
    // The count in the body must also be 30, because StrangerRequest writes the size of the
    // shortened list; ids "player-30" to "player-39" are left out.
    EXPECT_EQ(LastBodyHex(310), StrangerRequest(std::vector<std::string>(ids.begin(), ids.begin() + 30)));
}

TEST_F(RankOps, AnEmptyStrangerListSendsNothing) {
    ExpectNothingSent([] { Manager().LBSReqStrangerInfo(std::vector<std::string>{}); });
    EXPECT_TRUE(Heards().empty());
    // No request may be left waiting either, since no reply would ever come to remove it.
    EXPECT_EQ(Manager().GetRequestCount(), 0u);
}

TEST_F(RankOps, PlayerInfoPutsTheOwnEntryInTheTypesListAndOthersWithTheOtherPlayers) {
    RankData known;
    known.openId = "known";
    // This player is in the type 1 list beforehand, so the reply has to update the entry in place
    // and must not count the player among the others.
    Ranks().GetPageRank(1).entries = {known};
    const std::string reply = I32(3) + SimplePlayer("tester", "Me") + SimplePlayer("stranger", "Stray") +
                              SimplePlayer("known", "Known");
    const std::vector<std::string> ids = {"tester", "stranger", "known"};
    const auto ask = [&] { Manager().RequestPlayerInfo(ids, 1); };
    Exchange({"player info", ask, 310, StrangerRequest(ids), 311, reply, 250, 0, ""});
    // Asked again, nobody is listed twice.
    Exchange({"player info again", ask, 310, StrangerRequest(ids), 311, reply, 250, 0, ""});

    const std::vector<RankData>& list = Ranks().GetPageRank(1).entries;
    // The two entries are the one listed before and the own one that the reply added. The second
    // exchange must not have raised the number.
    ASSERT_EQ(list.size(), 2u);
    ASSERT_NE(Profile().GetRankData("tester", 1), nullptr);
    EXPECT_TRUE(Profile().GetRankData("tester", 1)->isMe);
    EXPECT_EQ(Profile().GetRankData("known", 1)->nickname, "Known");
    ASSERT_EQ(Ranks().GetExtraList().size(), 1u);
    EXPECT_EQ(Ranks().GetExtraList()[0].openId, "stranger");
    EXPECT_EQ(Ranks().GetExtraList()[0].nickname, "Stray");
    // The type passed to the request picks the list that is changed; the list of type 0 stays
    // untouched.
    EXPECT_TRUE(Ranks().GetPageRank(0).entries.empty());
}

TEST_F(RankOps, TheRankReplyAsksForTheMissingOwnEntryAndTheLostPlayersOnceListsExist) {
    // Before any rank reply the wish is only noted.
    ExpectNothingSent([] { Manager().UpdateLostPlayerInfo(); });
    // Leaving 310 unanswered keeps the own entry missing, so both requests can be seen with the
    // same contents.
    peer.SetNoReply(310);
    Exchange({"rank", [] { Manager().RequestRank(0, -1, false); }, 300, U32(7) + I32(-1) + U32(0), 301,
              U32(42) + I32(0) + U32(0), 224, 0, ""});
    // One request is for the missing own entry and the other is the wish noted earlier, now
    // carried out. Both name only "tester", the one player missing from the lists.
    ASSERT_TRUE(RunUntil([&] { return CountOf(310) == 2; }));
    for (const testpeers::GameServerPeerFrame& frame : FramesOf(310)) {
        EXPECT_EQ(testpeers::GameServerPeerCodec::Hex(frame.body), StrangerRequest({"tester"}));
    }
    EXPECT_EQ(Ranks().GetPageRank(0).total, 42);
}

// One player with every part: repeated and unknown attribute ids, two scores, marks, the second
// attribute list, and extras of kinds 1, 4 (nothing), 2 and 3; one with a level and almost nothing.
TEST_F(RankOps, PlayerRecordsConvertIntoRankEntries) {
    // The values differ from field to field, so a value read from the wrong place shows up below.
    // The history entries and the social value 13 are there to be skipped: the fields behind them
    // come out right only if their sizes are counted correctly.
    const std::string first =
        Str("p-one") + Attributes({{1, 3}, {3, 7}, {1, 9}, {8, 500}, {9, 99}}) +
        // scores: count 2, two (u32, u32, u64), then two history entries (u32, u64, u32, u64)
        I32(2) + U32(100) + U32(90) + U64(5) + U32(200) + U32(180) + U64(6) + U32(1) + U64(2) + U32(3) +
        U64(4) + U32(1) + U64(2) + U32(3) + U64(4) +
        // social status: id, one value, id; marks: count 2
        U64(77) + I32(1) + U32(13) + U64(88) + I32(2) + U32(0) + U32(1) +
        Attributes({{0, 11}, {1, 1200}, {2, 1300}}) + I32(4) +
        // achievements: one {id, state, value, level, flag}
        U32(1) + I32(1) + U32(12) + U32(1) + U32(30) + U32(2) + U32(0) +
        // a kind without data, a detail and a position extra
        U32(4) + U32(2) + U32(2) + Str("http://pic/one") + Str("One") + U32(3) + U32(5) + U32(6) + U8(0);
    // This record has a level, no scores or marks, and a single extra of kind 3, so it shows the
    // defaults that absent parts leave.
    const std::string second = Str("p-two") + Attributes({{2, 4}}) + I32(0) + U64(0) + I32(0) + U64(0) +
                               I32(0) + Attributes({}) + I32(1) + U32(3) + U32(0) + U32(0) + U8(1);
    Exchange({"strangers",
              [] {
                  Manager().LBSReqStrangerInfo(std::vector<std::string>{"p-one", "p-two"});
              },
              310, StrangerRequest({"p-one", "p-two"}), 311, I32(2) + first + second, 324, 0, ""});

    const std::vector<RankData>& strangers = Profile().GetLBSModel().GetStrangerList();
    ASSERT_EQ(strangers.size(), 2u);
    const RankData& one = strangers[0];
    EXPECT_EQ(one.openId, "p-one");
    EXPECT_FALSE(one.isMe);
    // A mark of 0 gives true and a mark of 1 gives false. The third flag has no mark and stays
    // true, as do all three flags of the second player.
    EXPECT_EQ(std::vector<bool>(one.statusFlags, one.statusFlags + 3),
              (std::vector<bool>{true, false, true}));
    // Two scores were sent, so the third slot stays 0. Each score's three numbers go to three
    // separate arrays at the same index, and the first score also becomes curScore.
    EXPECT_EQ(std::vector<uint32_t>(one.score, one.score + 3), (std::vector<uint32_t>{100, 200, 0}));
    EXPECT_EQ(std::vector<uint32_t>(one.lastScore, one.lastScore + 3), (std::vector<uint32_t>{90, 180, 0}));
    EXPECT_EQ(std::vector<uint64_t>(one.scoreValue, one.scoreValue + 3), (std::vector<uint64_t>{5, 6, 0}));
    EXPECT_EQ(one.curScore, 100u);
    EXPECT_EQ(one.value1, 77u);
    EXPECT_EQ(one.value2, 88u);
    // Id 1 came twice, with 3 and then 9, and keeps the 3. Id 2 was not sent and reads 1, id 8
    // holds 500, and id 9 falls outside these nine slots without disturbing them.
    EXPECT_EQ(std::vector<uint32_t>(one.attributes, one.attributes + 9),
              (std::vector<uint32_t>{0, 3, 1, 7, 0, 0, 0, 0, 500}))
        << "first occurrence only; the level defaults to 1";
    EXPECT_EQ(one.secondListValue, 11u);
    // Ids 1 and 2 of the second attribute list fill slots 0 and 1 of both distance arrays, while
    // id 0 of that list is kept apart as secondListValue.
    EXPECT_EQ(std::vector<uint32_t>(one.distance, one.distance + 3), (std::vector<uint32_t>{1200, 1300, 0}));
    EXPECT_EQ(std::vector<uint32_t>(one.distance2, one.distance2 + 3),
              (std::vector<uint32_t>{1200, 1300, 0}));
    // The best record is the 500 sent as attribute 8, although the highest score in the record is
    // 200.
    EXPECT_EQ(one.GetMaxScoreRecord(0), 500u);
    EXPECT_EQ(one.gender, 2u);
    EXPECT_EQ(one.logoUrl, "http://pic/one");
    EXPECT_EQ(one.nickname, "One");
    EXPECT_EQ(one.detail3a, 5u);
    EXPECT_EQ(one.detail3b, 6u);
    // The byte in the extra is turned round: 0 gives true here and the second player's 1 gives
    // false.
    EXPECT_TRUE(one.detail3Flag);
    const HalvornGame::AchievementData* table = Profile().GetAchievementModel().GetAchievementData("p-one");
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->count(12), 1u);
    // The achievement's state word is stored as kind; the value and level follow it in the order
    // in which they were sent.
    EXPECT_EQ(table->at(12).kind, 1u);
    EXPECT_EQ(table->at(12).value, 30u);
    EXPECT_EQ(table->at(12).level, 2);

    const RankData& two = strangers[1];
    EXPECT_EQ(two.attributes[2], 4u);
    EXPECT_EQ(std::vector<bool>(two.statusFlags, two.statusFlags + 3), (std::vector<bool>{true, true, true}));
    EXPECT_FALSE(two.detail3Flag);
    EXPECT_EQ(two.nickname, "");
    // A table exists only for a player whose record had an extra of kind 1, so callers have to
    // expect null.
    EXPECT_EQ(Profile().GetAchievementModel().GetAchievementData("p-two"), nullptr);
}

} // namespace

} // namespace NetworkOpManagerRankTestCases
