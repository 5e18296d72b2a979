/*
 * Runs the ticket, wing, share and invitation operations of the network manager against a loopback
 * peer. Expected requests and scripted replies are built as hex text by small helpers, so a test
 * compares whole message bodies. A test passes the call, both commands, both bodies and the
 * expected event to Exchange, then checks what the reply left in the player's profile. Operations
 * that post no event are checked through that profile and through the number of requests still
 * filed. The wing refresh needs extra care, because its body contains the current second.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "NetOpSession.h"
#include "NetworkOpManager.h"
#include "PlayerData.h"
#include "ProfileManager.h"
#include "RankData.h"

namespace NetworkOpManagerTicketTestCases {

namespace {

using netoptest::Str;
using netoptest::U32;
using netoptest::U64;

using netoptest::OpCase;

constexpr const char* kFriend = "friend01";
constexpr const char* kServerError = "server error!";

// The wing refresh as it leaves at second `now`: value 0, no wing spent, the clock, then the match
// flag (kind byte and id) and the game mode at their construct zeros.
std::string WingRefreshBody(uint32_t now) {
    // The bodies are hex text, so "00" is a single byte between the four-byte fields. Writing
    // U32(0) for the kind would shift the id and the game mode.
    return U32(0) + U32(0) + U32(now) + "00" + U32(0) + U32(0);
}

// A ticket reply: result, the friend, an empty status mark, the friend's ticket state.
std::string TicketSendReply(int32_t result, uint64_t ticketState) {
    // The cast keeps the bit pattern, so a negative result such as -1 goes out as 0xFFFFFFFF.
    return U32(static_cast<uint32_t>(result)) + Str(kFriend) + U32(0) + U64(ticketState);
}

// A wing reply: result, wings, seconds to the next wing, wing period, value.
std::string WingReply(int32_t result, uint32_t wings, uint32_t toNext, uint32_t period) {
    return U32(static_cast<uint32_t>(result)) + U32(wings) + U32(toNext) + U32(period) + U64(0);
}

// An invitation reply: result, reward kind, item, count, invite total.
std::string InviteReply(int32_t result, uint32_t kind, uint32_t item, uint32_t count, uint32_t total) {
    return U32(static_cast<uint32_t>(result)) + U32(kind) + U32(item) + U32(count) + U32(total);
}

// This reads the real clock in whole seconds, not the virtual clock of the session, because the
// wing refresh is expected to send that same time.
uint32_t Now() {
    return static_cast<uint32_t>(std::time(nullptr));
}

class TicketRequests : public netoptest::NetOpSession {
protected:
    HalvornGame::PlayerData& Player() { return Profile().GetPlayerData(); }

    // The rank entry of kFriend in the list of a rank type, made when missing.
    HalvornGame::RankData& FriendEntry(int32_t type) {
        // The list is taken by reference, so writing to the returned entry changes the profile
        // itself. Use the result at once: a later push_back on the same list may move its entries
        // and leave an older reference dangling.
        std::vector<HalvornGame::RankData>& list = Profile().GetRankModel().GetPageRank(type).entries;
        if (HalvornGame::RankData* entry = HalvornGame::RankData::GetRankData(list, kFriend)) {
            return *entry;
        }
        HalvornGame::RankData entry;
        entry.openId = kFriend;
        list.push_back(entry);
        return list.back();
    }
};

// A row gives the call, the request command and body, the reply command and body, and then the
// event's id, result and message. Event id 0 marks a row for which no event is expected, whatever
// the reply says.
TEST_F(TicketRequests, EveryOperationSendsItsRecordAndReportsItsOutcome) {
    const std::string pvpText = "gg";
    const uint64_t mailId = 0x0102030405060708ull;
    const uint64_t mailIds[2] = {0x11, 0x22};
    // The wing refresh carries the clock's second; its expected body is taken right before the call.
    std::string wingBody;
    const auto updateTicket = [&] {
        wingBody = WingRefreshBody(Now());
        Manager().UpdateTicket();
    };

    const std::string sendBody = Str(kFriend) + U32(3) + U32(1);
    // A single ticket uses the same command as several: its body is a list of length 1, the count
    // followed by the mail id.
    const std::string receiveOneBody = U32(1) + U64(mailId);
    const std::string receiveTwoBody = U32(2) + U64(0x11) + U64(0x22);
    const std::string shareTicketBody = Str(kFriend) + Str("hi") + U32(2);
    // The closing 2 is the length of "bc", the second text. The first text's length is not
    // repeated there.
    const std::string exceedBody = Str(kFriend) + Str("a") + Str("bc") + U32(2);
    // The two 4s have different origins. Share type 2 is sent as kind 4, and the last field is the
    // length of "look".
    const std::string vistraBody = U32(4) + Str("look") + U32(4);
    const std::string pvpBody = Str(kFriend) + Str(pvpText);

    const auto sendTicket = [&] { Manager().SendTicket(kFriend, 3, 1); };
    const auto receiveOne = [&] { Manager().ReceiveTicket(mailId); };
    const auto receiveTwo = [&] { Manager().ReceiveTickets(mailIds, 2); };
    const auto shareStatus = [&] { Manager().UpdateSendTicketShareStatus(); };
    const auto shareTicket = [&] { Manager().ShareSendTicket(kFriend, "hi", 2); };
    const auto shareExceed = [&] { Manager().ShareSuprassMsg(kFriend, "a", "bc"); };
    const auto shareVistra = [&] { Manager().ShareNormalMsg(2, "look"); };
    const auto sharePvp = [&] { Manager().ShareFriendPvp(kFriend, pvpText); };
    const auto invite = [&] { Manager().ReportInvite(); };

    // A receive reply holds the number received, the number of entries, and then a result and mail
    // id per entry. Here one ticket was received, and its entry has result 0.
    const std::string received = U32(1) + U32(1) + U32(0) + U64(mailId);
    // Nothing was received, so the event takes its result from the entry, which is where the 5 in
    // the refused rows comes from.
    const std::string refusedAll = U32(0) + U32(1) + U32(5) + U64(mailId);
    const std::string statusReply = U32(0) + U32(3) + U32(1) + Str(kFriend) + U32(1);

    const std::vector<OpCase> answered = {
        {"send ticket", sendTicket, 402, sendBody, 403, TicketSendReply(0, 7), 240, 0, ""},
        {"send ticket refused", sendTicket, 402, sendBody, 403, TicketSendReply(4, 0), 240, 4, kServerError},
        {"receive ticket", receiveOne, 406, receiveOneBody, 407, received, 241, 0, ""},
        {"receive ticket refused", receiveOne, 406, receiveOneBody, 407, refusedAll, 241, 5, kServerError},
        {"receive tickets", receiveTwo, 406, receiveTwoBody, 407, received, 241, 0, ""},
        {"receive tickets refused", receiveTwo, 406, receiveTwoBody, 407, refusedAll, 241, 5, kServerError},
        {"share status", shareStatus, 677, U32(0), 678, statusReply, 0, 0, ""},
        {"share status refused", shareStatus, 677, U32(0), 678, U32(1) + U32(0) + U32(0), 0, 0, ""},
        {"share ticket", shareTicket, 673, shareTicketBody, 674, U32(0), 282, 0, ""},
        {"share ticket refused", shareTicket, 673, shareTicketBody, 674, U32(6), 282, 6, kServerError},
        {"share passing", shareExceed, 675, exceedBody, 676, U32(0), 283, 0, ""},
        {"share passing refused", shareExceed, 675, exceedBody, 676, U32(6), 283, 6, kServerError},
        {"share social space", shareVistra, 671, vistraBody, 672, U32(0), 0, 0, ""},
        {"share social space refused", shareVistra, 671, vistraBody, 672, U32(3), 0, 0, ""},
        {"share match", sharePvp, 682, pvpBody, 683, U32(0), 0, 0, ""},
        {"share match refused", sharePvp, 682, pvpBody, 683, U32(1), 0, 0, ""},
        {"invite", invite, 680, U32(0), 681, InviteReply(0, 0, 0, 100, 3), 260, 0, ""},
        {"invite refused", invite, 680, U32(0), 681, InviteReply(1, 0, 0, 100, 3), 0, 0, ""},
    };
    for (const OpCase& c : answered) {
        Exchange(c);
    }
    for (const int32_t result : {0, 1}) {
        SCOPED_TRACE(result);
        // Exchange reads the expected body after the call, which sets it.
        OpCase c{"wing refresh", nullptr, 400, "", 401, WingReply(result, 2, 100, 600), 0, 0, ""};
        // The lambda captures c by reference because it fills in the expected body of the very
        // case being run. A body computed when the case is built could already be a second old.
        c.call = [&] {
            updateTicket();
            c.bodyHex = wingBody;
        };
        Exchange(c);
    }

    // Failure events do not mirror the answered rows. The social space share posts nothing when it
    // is answered but 284 when it fails, while the invitation posts 260 on success and nothing on
    // failure.
    const std::vector<netoptest::FailCase> failing = {
        {"send ticket", sendTicket, 402, 240},    {"wing refresh", updateTicket, 400, 0},
        {"receive ticket", receiveOne, 406, 241}, {"receive tickets", receiveTwo, 406, 241},
        {"share status", shareStatus, 677, 0},    {"share ticket", shareTicket, 673, 282},
        {"share passing", shareExceed, 675, 283}, {"share social space", shareVistra, 671, 284},
        {"share match", sharePvp, 682, 0},        {"invite", invite, 680, 0},
    };
    for (const netoptest::FailCase& f : failing) {
        ExchangeFailing(f.name, f.call, f.cmd, f.eventId);
    }
    // Every request was answered or given up: none stays filed.
    EXPECT_EQ(Manager().GetRequestCount(), 0u);
}

TEST_F(TicketRequests, ReceivingSendsAtMostTheFirstHundredIds) {
    std::vector<uint64_t> ids(150);
    // The ids run upwards from 1000, so the expected body shows which ids were sent and in what
    // order: with a count of 150 they are 1000 to 1099.
    for (size_t i = 0; i < ids.size(); ++i) {
        ids[i] = 1000 + i;
    }
    struct Case {
        int32_t count;
        uint32_t sent;
    };
    // 150 is cut to 100, and exactly 100 passes unchanged. Zero and a negative count still send a
    // request, with an empty list.
    for (const Case& c : {Case{150, 100}, Case{100, 100}, Case{0, 0}, Case{-1, 0}}) {
        SCOPED_TRACE(c.count);
        std::string body = U32(c.sent);
        for (uint32_t i = 0; i < c.sent; ++i) {
            body += U64(1000 + i);
        }
        Exchange({"receive", [&] { Manager().ReceiveTickets(ids.data(), c.count); }, 406, body, 407,
                  U32(0) + U32(0), 241, -1, kServerError});
    }
}

TEST_F(TicketRequests, TheReceiveReplyReportsTheNumberReceived) {
    int32_t reported = 0;
    bool seen = false;
    Inspector() = [&](const Zudad::Event& event, const HalvornGame::NetEventData& payload) {
        // A success carries a pointer to the number received, and a reply with nothing received
        // carries none, so the pointer is checked before it is read. The value is copied while the
        // event is being handled.
        if (event.mId == 241 && payload.data != nullptr) {
            seen = true;
            reported = *static_cast<const int32_t*>(payload.data);
        }
    };
    const uint64_t ids[3] = {1, 2, 3};
    // Two of three tickets were received and the middle entry has result 9. One refused entry does
    // not fail the whole reply: the event has result 0 and reports 2.
    const std::string reply = U32(2) + U32(3) + U32(0) + U64(1) + U32(9) + U64(2) + U32(0) + U64(3);
    Exchange({"received two of three", [&] { Manager().ReceiveTickets(ids, 3); }, 406,
              U32(3) + U64(1) + U64(2) + U64(3), 407, reply, 241, 0, ""});
    EXPECT_TRUE(seen);
    EXPECT_EQ(reported, 2);

    // Nothing received and no entry to take a result from.
    seen = false;
    // With no entry there is no result to pass on, so the event falls back to -1 with the server
    // error text.
    Exchange({"received none", [&] { Manager().ReceiveTicket(4); }, 406, U32(1) + U64(4), 407,
              U32(0) + U32(0), 241, -1, kServerError});
    EXPECT_FALSE(seen);
}

TEST_F(TicketRequests, ASentTicketGivesTheFriendsRankEntriesTheirTicketState) {
    struct Case {
        int32_t result;
        const char* message;
        uint64_t state; // the entries' state after the reply, from 1 before it
    };
    // Result 2 is reported as an error but still stores the ticket state 7 from the reply, just as
    // result 0 does. Result 4 leaves the entries at 1.
    for (const Case& c : {Case{0, "", 7}, Case{2, kServerError, 7}, Case{4, kServerError, 1}}) {
        SCOPED_TRACE(c.result);
        // The state is set back to 1 for each case, because the case before may have left a 7 that
        // would hide a missing update.
        for (int32_t type = 0; type < HalvornGame::RANK_TYPE_COUNT; ++type) {
            FriendEntry(type).ticketState = 1;
        }
        // A kind of -1 travels as 0xFFFFFFFF, its unsigned bit pattern.
        Exchange({"send ticket", [&] { Manager().SendTicket(kFriend, -1, 0); }, 402,
                  Str(kFriend) + U32(0xFFFFFFFF) + U32(0), 403, TicketSendReply(c.result, 7), 240, c.result,
                  c.message});
        EXPECT_EQ(FriendEntry(HalvornGame::RANK_TYPE_CLASSIC).ticketState, c.state);
        EXPECT_EQ(FriendEntry(HalvornGame::RANK_TYPE_ADVANCE).ticketState, c.state);
        // The match list keeps no ticket state.
        EXPECT_EQ(FriendEntry(HalvornGame::RANK_TYPE_MATCH).ticketState, 1u);
    }
}

TEST_F(TicketRequests, TheWingRefreshStoresTheWingsAndRestartsTheRegeneration) {
    // The maximum of 5 lies above both the 4 wings set here and the 2 in the replies. With 4 of 5
    // the player is still not recovering after the refusal, so it is the accepted reply that
    // starts the regeneration.
    Player().SetSwingMax(5);
    Player().SetSwingPeriod(300);
    Player().SetSwing(4);
    const auto refresh = [&](const std::string& reply) {
        peer.SetReply(400, 401, testpeers::GameServerPeerCodec::FromHex(reply));
        // The count is taken before the call, so the wait is for this refresh and not an earlier
        // one. The ten frames afterwards give the reply time to arrive, as no event announces it.
        const size_t before = CountOf(400);
        Manager().UpdateTicket();
        ASSERT_TRUE(RunUntil([&] { return CountOf(400) == before + 1; }));
        for (int i = 0; i < 10; ++i) {
            Frame();
        }
    };

    // A refusal leaves the wings as they were.
    refresh(WingReply(1, 2, 100, 600));
    EXPECT_EQ(Player().GetSwing(), 4u);
    EXPECT_FALSE(Player().IsSwingRecovering());

    const uint32_t now = Now();
    refresh(WingReply(0, 2, 100, 600));
    EXPECT_EQ(Player().GetSwing(), 2u);
    EXPECT_EQ(Player().GetSwingPeriod(), 600u);
    EXPECT_TRUE(Player().IsSwingRecovering());
    // The peer's heartbeat answer set the server time difference the start is measured with.
    const int64_t diff = service->GetServerTimeDiff();
    // The next wing is due in 100 seconds of a 600 second period, so 500 seconds have already
    // passed and the start lies at now - 500, shifted by the server time difference. The upper
    // bound allows 2 seconds for the real clock moving on since now was read.
    EXPECT_GE(Player().GetSwingRecoverStart(), now + 100 - 600 - diff);
    EXPECT_LE(Player().GetSwingRecoverStart(), now + 100 - 600 - diff + 2);
}

TEST_F(TicketRequests, TheShareStatusReplyFillsTheProfile) {
    const std::string reply = U32(0) + U32(3) + U32(2) + Str(kFriend) + U32(1) + Str("friend02") + U32(0);
    Exchange({"share status", [&] { Manager().UpdateSendTicketShareStatus(); }, 677, U32(0), 678, reply, 0, 0,
              ""});
    EXPECT_EQ(Player().GetSharedSendCount(), 3u);
    // The size is checked before the lookups, because operator[] on a standard map adds a missing
    // key and would change the count.
    EXPECT_EQ(Player().GetShareStatus().size(), 2u);
    EXPECT_EQ(Player().GetShareStatus()[kFriend], 1u);
    EXPECT_EQ(Player().GetShareStatus()["friend02"], 0u);
}

TEST_F(TicketRequests, OnlyAnAcceptedSocialSpaceShareIsCounted) {
    // The counter is read once before both cases. The refused share comes first and must leave it
    // unchanged; the accepted one then raises it by 1.
    const uint32_t before = Player().GetShareCounter(0);
    struct Case {
        int32_t result;
        uint32_t counted;
    };
    // Share type 5 goes out as kind 5, type 3 as kind 0.
    for (const Case& c : {Case{3, 0}, Case{0, 1}}) {
        SCOPED_TRACE(c.result);
        Exchange({"share", [&] { Manager().ShareNormalMsg(c.result == 0 ? 5 : 3, "x"); }, 671,
                  U32(c.result == 0 ? 5 : 0) + Str("x") + U32(1), 672, U32(static_cast<uint32_t>(c.result)),
                  0, 0, ""});
        EXPECT_EQ(Manager().GetRequestCount(), 0u); // the reply was handled
        // Counter 0 goes up for the accepted share although that one was sent as kind 5, so the
        // sent kind does not choose the counter here.
        EXPECT_EQ(Player().GetShareCounter(0), before + c.counted);
        EXPECT_EQ(Player().GetShareCounter(1), 0u);
    }
}

TEST_F(TicketRequests, AnInvitationRewardPostsTheRewardOfItsKind) {
    std::vector<uint32_t> posted;
    Inspector() = [&](const Zudad::Event& event, const HalvornGame::NetEventData& payload) {
        if (event.mId == 260 && payload.data != nullptr) {
            const auto* values = static_cast<const uint32_t*>(payload.data);
            // The four values are copied out during the event, so the check after the exchange
            // does not depend on the payload still existing.
            posted.assign(values, values + 4);
        }
    };
    Exchange({"invite", [&] { Manager().ReportInvite(); }, 680, U32(0), 681, InviteReply(0, 1, 77, 5, 12),
              260, 0, ""});
    // The event does not simply repeat the reply. The kind 1 and the count 5 come through, but
    // item 77 is replaced by 9999 for this kind. The total of 12 is not among the posted values
    // and goes to the profile.
    EXPECT_EQ(posted, (std::vector<uint32_t>{1, 9999, 5, 0}));
    EXPECT_EQ(Player().GetInviteTotal(), 12u);
}

TEST_F(TicketRequests, TextsAreCutToTheirFields) {
    const std::string longId(80, 'f');
    const std::string longText(300, 't');
    // Friend open ids hold 63 characters, the first text 127, the second 255; the told length is
    // that of the text sent.
    Exchange(
        {"share passing", [&] { Manager().ShareSuprassMsg(longId, longText, longText); }, 675,
         Str(longId.substr(0, 63)) + Str(longText.substr(0, 127)) + Str(longText.substr(0, 255)) + U32(255),
         676, U32(0), 283, 0, ""});
    // Share type 9 is sent as kind 0, like type 3 in the test above.
    Exchange({"share social space", [&] { Manager().ShareNormalMsg(9, longText); }, 671,
              U32(0) + Str(longText.substr(0, 255)) + U32(255), 672, U32(0), 0, 0, ""});
}

} // namespace

} // namespace NetworkOpManagerTicketTestCases
