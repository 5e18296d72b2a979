// The peer's account answers against bodies written out by hand from the record layouts: the demo
// account's replies to the login flow's requests, the role list's score parameters by head
// version, mail pages with each kind of user data, paging through a scenario's mails, and what the
// main menu's hall asks for: rank pages, the player's own record, the mail count, the challenge
// lists, the world matches, hearts and the start of a run.

#include "GameServerPeerAccount.h"
#include "GameServerPeerCodec.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace GameServerPeerAccountTestCases {

namespace {

using testpeers::Bytes;
using testpeers::GameServerPeerAccount;
using testpeers::GameServerPeerCodec;

Bytes H(const std::string& hex) {
    return GameServerPeerCodec::FromHex(hex);
}

struct Answered {
    bool answered = false;
    uint32_t replyCmd = 0;
    Bytes body;
};

Answered Ask(const GameServerPeerAccount& account, uint32_t cmd, const std::string& requestHex,
             uint16_t version = GameServerPeerCodec::kVersion) {
    Answered a;
    a.answered = account.Answer(cmd, H(requestHex), version, a.replyCmd, a.body);
    return a;
}

// A role list reply's warehouse: two piles of type 23, each with three attributes: the state 1
// (owned, usable), then role 1 at level 3 and role 2 at level 1.
const std::string kRoles = "00000000"
                           "00000002"
                           "00000017 00000003 00000000 00000001 00000001 00000001 00000002 00000003"
                           "00000017 00000003 00000000 00000001 00000001 00000002 00000002 00000001";

TEST(GameServerPeerAccountTest, DemoRepliesMatchTheirHandWrittenBytes) {
    GameServerPeerAccount account;
    account.UseDemoAccount();
    const struct {
        const char* what;
        uint32_t cmd;
        const char* request;
        uint32_t replyCmd;
        std::string reply;
    } cases[] = {
        {"wing refresh: 3 wings, 240 s to the next, 480 s a wing", 400,
         "00000000 00000000 6553F100 00 00000000 00000000", 401,
         "00000000 00000003 000000F0 000001E0 0000000000000000"},
        {"start of a run: one wing spent", 400, "00000000 FFFFFFFF 6553F100 00 00000000 00000000", 401,
         "00000000 00000002 000000F0 000001E0 0000000000000000"},
        {"settlement: one run-result pile with bonus 0", 114, "00000000", 115,
         "00000000 00000000 00000001 00000001 00000001 00000032 00000000"},
        {"notices of kind 1: a text, a picture and a web page, without a page server naming no address", 601, "00000001 00000000", 602,
         "00000003"
         "00000001 0000000000000002 00000001 000000006553F100 00000000713FB300 00000000 00000000 00000000"
         "00000006 4576656E7400 00000000 0000000D 446F75626C6520636F696E7300"
         "00000001 00"
         "00000001 0000000000000004 00000001 000000006553F100 00000000713FB300 00000000 00000000 00000003"
         "0000000A 4E6577206D6F756E7400 00000001 00000001 00"
         "00000001 00"
         "00000001 0000000000000005 00000001 000000006553F100 00000000713FB300 00000000 00000000 00000001"
         "0000000D 536561736F6E206E6F74657300 00000002 00000001 00"
         "00000001 00"},
        {"notices of kind 0: news and a sale of 2 passes, 2 s apart, priority 5", 601, "00000000 00000000", 602,
         "00000002"
         "00000000 0000000000000001 00000001 000000006553F100 00000000713FB300 00000000 00000000 00000000"
         "00000005 4E65777300 00000000 00000009 57656C636F6D652100"
         "00000001 00"
         "00000000 0000000000000003 00000001 000000006553F100 00000000713FB300 00000002 00000002 00000005"
         "00000005 53616C6500 00000000 00000033 5765656B656E642073616C653A206576657279207368656C6C20616E642072656C61792061742068616C662070726963652100"
         "00000001 00"},
        {"all notices, the mailbox's two included", 601, "00000001 00000001", 602,
         "00000007"
         "00000000 0000000000000001 00000001 000000006553F100 00000000713FB300 00000000 00000000 00000000"
         "00000005 4E65777300 00000000 00000009 57656C636F6D652100"
         "00000001 00"
         "00000001 0000000000000002 00000001 000000006553F100 00000000713FB300 00000000 00000000 00000000"
         "00000006 4576656E7400 00000000 0000000D 446F75626C6520636F696E7300"
         "00000001 00"
         "00000000 0000000000000003 00000001 000000006553F100 00000000713FB300 00000002 00000002 00000005"
         "00000005 53616C6500 00000000 00000033 5765656B656E642073616C653A206576657279207368656C6C20616E642072656C61792061742068616C662070726963652100"
         "00000001 00"
         "00000001 0000000000000004 00000001 000000006553F100 00000000713FB300 00000000 00000000 00000003"
         "0000000A 4E6577206D6F756E7400 00000001 00000001 00"
         "00000001 00"
         "00000001 0000000000000005 00000001 000000006553F100 00000000713FB300 00000000 00000000 00000001"
         "0000000D 536561736F6E206E6F74657300 00000002 00000001 00"
         "00000001 00"
         "00000002 0000000000000006 00000001 000000006553F100 00000000713FB300 00000000 00000000 00000000"
         "0000000A 4661697220706C617900 00000000 00000034 52756E73207769746820666F726765642073636F726573206172652072656D6F7665642066726F6D207468652072616E6B732E00"
         "00000001 00"
         "00000002 0000000000000007 00000001 000000006553F100 00000000713FB300 00000000 00000000 00000000"
         "0000000A 5468616E6B20796F7500 00000000 00000028 5468616E6B7320666F722072756E6E696E672077697468207573207468697320736561736F6E2E00"
         "00000001 00"},
        {"notices of a kind without any", 601, "00000007 00000000", 602, "00000000"},
        {"bag: items 3001 x3, 3002 x2, 3003 x1", 116, "0000000000000000", 117,
         "00000000 00000001 00000016 00000003 00000BB9 00000003 00000BBA 00000002 00000BBB 00000001"},
        {"pets from 0, page of 20: both, last page", 124, "00000000 00000014", 125,
         "00000000 00000001 00000002"
         "00000015 00000003 00000000 00000065 00000001 00000001 00000002 00000001"
         "00000015 00000003 00000000 00000066 00000001 00000001 00000002 00000019"},
        {"pets from 0, page of 1: the first, more to come", 124, "00000000 00000001", 125,
         "00000000 00000000 00000001"
         "00000015 00000003 00000000 00000065 00000001 00000001 00000002 00000001"},
        {"pets past the end: an empty last page", 124, "00000002 00000014", 125,
         "00000000 00000001 00000000"},
        {"attributes: coins, crystals, wings, best score, role, mount, pet, background, login days", 110,
         "00000018 0000001F 00000020 00000021 00000024 00000003 00000002 00000000 00000007 0000001B 0000001A"
         "00000004 00000006 00000014 00000010 00000011 00000027 00000025 0000002C 0000002D 0000002E"
         "0000002F 00000036 00000038 00000041",
         111,
         "00000000 00000014 00000009 00000000 000005DC 00000001 0000001E 00000002 00000003"
         "0000001F 00002EE0 00000007 00000001 0000001B 00000001 0000001A 00000066 00000041 00000001"
         "0000000C 00000004"},
        {"share status: one send shared, friend1 with value 1", 677, "00000000", 678,
         "00000000 00000001 00000001 00000008 667269656E643100 00000001"},
        {"mounts: mount 1 at level 1", 138, "0000000000000000", 139,
         "00000000 00000001 00000018 00000002 00000000 00000001 00000001 00000001"},
        {"roles and score parameters 15, 120, 100, 69, 100", 120, "0000000000000000", 121,
         kRoles + "0000000F 00000078 00000064 00000045 00000064"},
        {"backgrounds: background 1", 147, "0000000000000000", 148,
         "00000000 00000001 000000DC 00000002 00000000 00000001 00000001 00000000"},
        {"no mails", 204, "00000000 0000000A 00000001", 205, "00000000 00000000 00000000 00000000"},
    };
    for (const auto& c : cases) {
        const Answered a = Ask(account, c.cmd, c.request);
        ASSERT_TRUE(a.answered) << c.what;
        EXPECT_EQ(a.replyCmd, c.replyCmd) << c.what;
        EXPECT_EQ(GameServerPeerCodec::Hex(a.body), GameServerPeerCodec::Hex(H(c.reply))) << c.what;
    }
}

// A world match's stake leaves the purse the later attributes report; a stake above it empties it.
TEST(GameServerPeerAccountTest, AWorldMatchStakeIsPaidFromTheDemoPurse) {
    GameServerPeerAccount account;
    testpeers::PeerPile purse;
    EXPECT_FALSE(account.PayStake(500, 0, purse)) << "no demo account";
    account.UseDemoAccount();
    EXPECT_FALSE(account.PayStake(0, 0, purse)) << "no stake";
    ASSERT_TRUE(account.PayStake(500, 0, purse));
    EXPECT_EQ(purse.type, 20u);
    EXPECT_EQ(purse.attributes, (std::vector<std::pair<uint32_t, uint32_t>>{{0, 1000}, {1, 30}}));
    ASSERT_TRUE(account.PayStake(0, 40, purse));
    EXPECT_EQ(purse.attributes, (std::vector<std::pair<uint32_t, uint32_t>>{{0, 1000}, {1, 0}}));
    const Answered attributes = Ask(account, 110, "00000002 00000000 00000001");
    ASSERT_TRUE(attributes.answered);
    EXPECT_EQ(GameServerPeerCodec::Hex(Bytes(attributes.body.begin(), attributes.body.begin() + 36)),
              GameServerPeerCodec::Hex(H("00000000 00000014 00000009 00000000 000003E8 00000001 00000000"
                                         "00000002 00000003")));
}

TEST(GameServerPeerAccountTest, RoleListCarriesTheScoreParametersOfItsHeadVersion) {
    GameServerPeerAccount account;
    account.UseDemoAccount();
    const struct {
        uint16_t version;
        std::string reply;
    } cases[] = {
        {16, kRoles + "0000000F 00000078 00000064 00000045 00000064"},
        {13, kRoles + "0000000F 00000078 00000064 00000045 00000064"},
        {12, kRoles + "0000000F 00000078 00000064 00000045"},
        {8, kRoles + "0000000F 00000078 00000064 00000045"},
        {7, kRoles},
        {0, kRoles + "0000000F 00000078 00000064 00000045 00000064"},
    };
    for (const auto& c : cases) {
        const Answered a = Ask(account, 120, "0000000000000000", c.version);
        EXPECT_EQ(GameServerPeerCodec::Hex(a.body), GameServerPeerCodec::Hex(H(c.reply)))
            << "version " << c.version;
    }
}

TEST(GameServerPeerAccountTest, MailPagesCarryEachKindOfUserData) {
    GameServerPeerAccount account;
    account.SetMails(1, 2);
    account.SetMails(4, 1);
    account.SetMails(5, 1);
    account.SetMails(2, 1);
    const struct {
        const char* what;
        const char* request;
        std::string reply;
    } cases[] = {
        {"attachment mail, the second of two: item 3001, count 2", "00000001 0000000A 00000001",
         "00000000 00000002 00000000 00000001"
         "0000000100000002 00000008 73656E6465723100 00000001 00000000 00000001 6553F0C4 00000000"
         "00000009 52756E6E6572203100"
         "00000020 00000001 00000000 00000001 00000BB9 00000000 00000002 00000000 00000000"},
        {"message mail", "00000000 0000000A 00000004",
         "00000000 00000001 00000000 00000001"
         "0000000400000001 00000008 73656E6465723000 00000004 00000000 00000000 6553F100 00000000"
         "00000009 52756E6E6572203000"
         "0000002E 00000001 00000001 00000000 00000000 00000009 52756E6E6572203000"
         "00000008 48656C6C6F203000 00000001 00"},
        {"system notice mail", "00000000 0000000A 00000005",
         "00000000 00000001 00000000 00000001"
         "0000000500000001 00000008 73656E6465723000 00000005 00000000 00000000 6553F100 00000000"
         "00000009 52756E6E6572203000"
         "0000001E 00000001 00000003 00000000 00000009 4E6F74696365203000 00000001 00"},
        {"ticket mail", "00000000 0000000A 00000002",
         "00000000 00000001 00000000 00000001"
         "0000000200000001 00000008 73656E6465723000 00000002 00000000 00000000 6553F100 00000000"
         "00000009 52756E6E6572203000"
         "00000013 00000001 00000002 00000007 5469636B657400"},
    };
    for (const auto& c : cases) {
        const Answered a = Ask(account, 204, c.request);
        ASSERT_TRUE(a.answered) << c.what;
        EXPECT_EQ(a.replyCmd, 205u) << c.what;
        EXPECT_EQ(GameServerPeerCodec::Hex(a.body), GameServerPeerCodec::Hex(H(c.reply))) << c.what;
    }
}

TEST(GameServerPeerAccountTest, MailsArePagedByTheRequestedStartAndCount) {
    GameServerPeerAccount account;
    account.SetMails(4, 25);
    const struct {
        uint32_t start, count, type;
        uint32_t total, entries;
    } cases[] = {
        {0, 10, 4, 25, 10}, {10, 10, 4, 25, 10}, {20, 10, 4, 25, 5}, {25, 10, 4, 25, 0},
        {40, 10, 4, 25, 0}, {3, 2, 4, 25, 2},    {0, 50, 4, 25, 10}, {0, 10, 1, 0, 0},
    };
    for (const auto& c : cases) {
        Bytes request;
        for (uint32_t value : {c.start, c.count, c.type}) {
            GameServerPeerCodec::PutU32(request, value);
        }
        Answered a;
        a.answered = account.Answer(204, request, GameServerPeerCodec::kVersion, a.replyCmd, a.body);
        ASSERT_TRUE(a.answered);
        ASSERT_GE(a.body.size(), 16u);
        const std::string what = "start " + std::to_string(c.start) + " count " + std::to_string(c.count);
        EXPECT_EQ(GameServerPeerCodec::GetU32(a.body.data()), 0u) << what;
        EXPECT_EQ(GameServerPeerCodec::GetU32(a.body.data() + 4), c.total) << what;
        EXPECT_EQ(GameServerPeerCodec::GetU32(a.body.data() + 12), c.entries) << what;
        if (c.entries > 0) {
            // The first entry's mail id: the type in the high half, the mail's number from 1 below.
            EXPECT_EQ(GameServerPeerCodec::GetU32(a.body.data() + 16), c.type) << what;
            EXPECT_EQ(GameServerPeerCodec::GetU32(a.body.data() + 20), c.start + 1) << what;
        } else {
            EXPECT_EQ(a.body.size(), 16u) << what;
        }
    }
}

TEST(GameServerPeerAccountTest, UnsetCommandsAndUnreadableRequestsAreLeftUnanswered) {
    GameServerPeerAccount empty;
    GameServerPeerAccount demo;
    demo.UseDemoAccount();
    GameServerPeerAccount mailsOnly;
    mailsOnly.SetMails(1, 3);
    const struct {
        const char* what;
        const GameServerPeerAccount& account;
        uint32_t cmd;
        const char* request;
    } cases[] = {
        {"no account: mails", empty, 204, "00000000 0000000A 00000001"},
        {"no account: roles", empty, 120, "0000000000000000"},
        {"mails only: roles", mailsOnly, 120, "0000000000000000"},
        {"demo: a command it does not know", demo, 999, ""},
        {"rank request cut short", demo, 300, "00000003 FFFFFFFF"},
        {"demo: login is not the account's", demo, 100, ""},
        {"mail request cut short", mailsOnly, 204, "00000000 0000000A"},
        {"mail request too long", mailsOnly, 204, "00000000 0000000A 00000001 00"},
        {"notice request cut short", demo, 601, "00000001"},
        {"pet request too long", demo, 124, "00000000 00000014 00000000"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(Ask(c.account, c.cmd, c.request).answered) << c.what;
    }
}

// A text field as the records carry it: its length with the NUL, the bytes, the NUL.
std::string T(const std::string& text) {
    char count[16];
    std::snprintf(count, sizeof(count), "%08X ", static_cast<unsigned>(text.size() + 1));
    std::string hex = count;
    for (unsigned char c : text) {
        char byte[3];
        std::snprintf(byte, sizeof(byte), "%02X", c);
        hex += byte;
    }
    return hex + "00 ";
}

using Pushes = std::vector<std::pair<uint32_t, Bytes>>;

TEST(GameServerPeerAccountTest, RankRequestsGetTheTotalAndThePageTheyName) {
    GameServerPeerAccount account;
    account.UseDemoAccount();
    // The classic list, page -1 (the player's own): the total and the first 30 friends.
    Answered a = Ask(account, 300, "00000007 FFFFFFFF 00000000");
    ASSERT_TRUE(a.answered);
    EXPECT_EQ(a.replyCmd, 301u);
    EXPECT_EQ(GameServerPeerCodec::Hex(a.body), GameServerPeerCodec::Hex(H("00000023 00000000 00000000")));
    Pushes pushes = account.Pushes(300, H("00000007 FFFFFFFF 00000000"), GameServerPeerCodec::kVersion);
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_EQ(pushes[0].first, 312u);
    ASSERT_GE(pushes[0].second.size(), 4u);
    EXPECT_EQ(GameServerPeerCodec::GetU32(pushes[0].second.data()), 30u);

    // The advanced list's second page: the 5 lowest advanced scores, the first of them, page 1 and
    // the rank type close the notification.
    pushes = account.Pushes(300, H("00000007 00000001 00000001"), GameServerPeerCodec::kVersion);
    ASSERT_EQ(pushes.size(), 1u);
    const Bytes& page = pushes[0].second;
    EXPECT_EQ(GameServerPeerCodec::GetU32(page.data()), 5u);
    const Bytes tail = H(T("friend05") + "00000000 00000001 00000001");
    ASSERT_GE(page.size(), tail.size());
    EXPECT_EQ(GameServerPeerCodec::Hex(Bytes(page.end() - static_cast<long>(tail.size()), page.end())),
              GameServerPeerCodec::Hex(tail));

    // The friends' match list holds the 35 friends too, most wins first: friend35 opens it.
    EXPECT_EQ(GameServerPeerCodec::Hex(Ask(account, 300, "00000007 FFFFFFFF 00000002").body),
              GameServerPeerCodec::Hex(H("00000023 00000000 00000000")));
    pushes = account.Pushes(300, H("00000007 FFFFFFFF 00000002"), GameServerPeerCodec::kVersion);
    ASSERT_EQ(pushes.size(), 1u);
    const Bytes& matchPage = pushes[0].second;
    const Bytes matchTail = H(T("friend35") + "00000000 00000000 00000002");
    ASSERT_GE(matchPage.size(), matchTail.size());
    EXPECT_EQ(GameServerPeerCodec::Hex(Bytes(matchPage.end() - static_cast<long>(matchTail.size()), matchPage.end())),
              GameServerPeerCodec::Hex(matchTail));
}

TEST(GameServerPeerAccountTest, TheAttributesAreFollowedByTheWeeklyRankAndTheDailyReport) {
    GameServerPeerAccount account;
    EXPECT_TRUE(account.Pushes(110, {}, GameServerPeerCodec::kVersion).empty()) << "no demo account";
    account.UseDemoAccount();
    // The daily report only when asked for: its card would cover the hall of every other run.
    const Pushes weekOnly = account.Pushes(110, {}, GameServerPeerCodec::kVersion);
    ASSERT_EQ(weekOnly.size(), 1u);
    EXPECT_EQ(weekOnly[0].first, 303u);
    // Not announced unless asked for: the weekly page would cover the hall of every other run.
    const Bytes& quiet = weekOnly[0].second;
    const Bytes quietTail = H("00000002 00000001 00000000 000001F4 00000000 00000000");
    EXPECT_EQ(GameServerPeerCodec::Hex(Bytes(quiet.end() - static_cast<long>(quietTail.size()), quiet.end())),
              GameServerPeerCodec::Hex(quietTail));
    account.SetDailyReport(true);
    account.SetWeekRankAnnounced(true);
    const Pushes pushes = account.Pushes(110, {}, GameServerPeerCodec::kVersion);
    ASSERT_EQ(pushes.size(), 2u);
    EXPECT_EQ(pushes[0].first, 303u);
    const Bytes& week = pushes[0].second;
    // Rank type 0, place 1, placed, two players (a friend, then the player); after the page the
    // rank value 2, reward kind 1, item 0, 500 of it, announced, flag 0.
    EXPECT_EQ(GameServerPeerCodec::Hex(Bytes(week.begin(), week.begin() + 16)),
              GameServerPeerCodec::Hex(H("00000000 00000001 00000001 00000002")));
    const Bytes weekTail = H("00000002 00000001 00000000 000001F4 00000001 00000000");
    EXPECT_EQ(GameServerPeerCodec::Hex(Bytes(week.end() - static_cast<long>(weekTail.size()), week.end())),
              GameServerPeerCodec::Hex(weekTail));

    EXPECT_EQ(pushes[1].first, 711u);
    const std::string report =
        "00000002 "
        // Values 0, 250, 0; kind 1; the friend; the template; the detail.
        "00000000 000000FA 00000000 00000001 " +
        T("friend01") + T(" overtook you by %d points") + "00000000 " + T("") + T("Runner 1") + "00000000 " +
        // Values 0, 42, 1234; kind 2; no friend.
        "00000000 0000002A 000004D2 00000002 " + T("") + T("Your friends ran %d times and %b km this week") + "00000000 " +
        T("") + T("") + "00000000";
    EXPECT_EQ(GameServerPeerCodec::Hex(pushes[1].second), GameServerPeerCodec::Hex(H(report)));
}

// A player record of a rank page or a player info reply: the open id, no attributes, best and last
// scores of the three rank types each with a zero 64-bit value, three empty history records, the
// social status, the status marks, the classic distance as attribute 1 of the second list, and one
// detail extra (type 2: a value, no picture, the nickname).
// A demo friend's counters (roles, mounts, pets, coins) as the achievements of its record: four
// cumulative achievements {id, kind 0, value, level 0, flag 0}.
std::string FriendCountersHex(uint32_t roles, uint32_t mounts, uint32_t pets, uint32_t coins) {
    char text[256];
    std::snprintf(
        text, sizeof(text),
        "00000004 00000000 00000000 %08X 00000000 00000000 00000001 00000000 %08X 00000000 00000000 "
        "00000002 00000000 %08X 00000000 00000000 00000005 00000000 %08X 00000000 00000000 ",
        roles, mounts, pets, coins);
    return text;
}

std::string PlayerHex(const std::string& openId, const std::array<uint32_t, 3>& scores,
                      const std::array<uint32_t, 3>& lastScores, const std::vector<uint32_t>& marks,
                      uint32_t distance, const std::string& nickName, const std::string& achievements = "") {
    auto u32 = [](uint32_t value) {
        char text[16];
        std::snprintf(text, sizeof(text), "%08X ", value);
        return std::string(text);
    };
    // One attribute: 8, the classic best-score record the player card shows, the classic best score.
    std::string hex = T(openId) + u32(1) + u32(8) + u32(scores[0]) + u32(3);
    for (size_t t = 0; t < 3; ++t) {
        hex += u32(scores[t]) + u32(lastScores[t]) + "0000000000000000 ";
    }
    for (size_t t = 0; t < 3; ++t) {
        hex += u32(0) + "0000000000000000 " + u32(0) + "0000000000000000 ";
    }
    hex += "0000000000000000 " + u32(0) + "0000000000000000 ";
    hex += u32(static_cast<uint32_t>(marks.size()));
    for (uint32_t mark : marks) {
        hex += u32(mark);
    }
    hex += u32(1) + u32(1) + u32(distance);
    // The extras: the achievements (type 1) when there are any, then the detail (type 2).
    hex += achievements.empty() ? u32(1) : u32(2) + u32(1) + achievements;
    hex += u32(2) + u32(0) + T("") + T(nickName);
    return hex;
}

std::string Hex(const Bytes& bytes) {
    return GameServerPeerCodec::Hex(bytes);
}

TEST(GameServerPeerAccountTest, HallRequestsGetTheirHandWrittenReplies) {
    GameServerPeerAccount account;
    account.UseDemoAccount();
    GameServerPeerAccount withMails;
    withMails.SetMails(2, 3); // two unread: the first and the third
    withMails.SetMails(1, 2); // one unread
    withMails.SetMails(4, 0);
    // A day after the default server clock 1700000000 (0x6553F100).
    const std::string nextHeart = "0000000065554280";
    const std::string noRivalValues =
        "00000000 00000000 00000000 00000000 00000000 00000000 0000000000000000 "
        "00000000 00000000 00000000 00000000 00000000";
    const struct {
        const char* what;
        const GameServerPeerAccount& account;
        uint32_t cmd;
        std::string request;
        uint32_t replyCmd;
        std::string reply;
    } cases[] = {
        {"status marks: receiving hearts off", account, 130, "00000001 00000000 00000001", 131, "00000000"},
        {"status marks: none", account, 130, "00000000", 131, "00000000"},
        {"mail count of the demo: no mails", account, 210, "00000000", 211,
         "00000000 00000000 00000000 00000000"},
        {"mail count: totals, then per type mails and unread, types without mails left out", withMails, 210,
         "00000000", 211,
         "00000000 00000005 00000003 00000002 00000001 00000002 00000001 00000002 00000003 00000002"},
        {"sent challenges: result and a value", account, 566, "00000001", 567, "00000000 00000000"},
        {"received challenges: result, a 64-bit value and a value", account, 568, "00000001", 569,
         "00000000 0000000000000000 00000000"},
        // The result (won), the player's run (15000, distance 1600), the rival's (12000, 1350),
        // the rival's score, role 3 and level 7.
        {"world match history: one match, its reward taken", account, 539, "00000000", 540,
         "00000000 00000001 00000000000003E9 00000001 00000001 00000001 00003A98 00000000 00000640 00000000" +
             T("rival01") +
             "00002EE0 00000000 00000546 00000000 00002EE0 00000003 00000000 00000000 00000007" +
             T("Rival 1") + T("")},
        {"world match status: still running, the client's status echoed", account, 532,
         T("rival01") + "00000001 00000000 0000004D 00000000 00000000 00000000 00000000", 533,
         "00000001 00000001 00000000 0000004D 00000000 00000000 00000000 00000000" + T("rival01") +
             noRivalValues},
        {"world match status with the client's one text", account, 532,
         T("rival01") + "00000003 00002EE0 0000004D 00000000 00000000 00000000 00000001" + T("gg"), 533,
         "00000001 00000003 00002EE0 0000004D 00000000 00000000 00000000 00000001" + T("gg") + T("rival01") +
             noRivalValues},
        {"position report", account, 306, "00", 307, "00000000"},
        {"a heart for a friend: sent, the next one a day later", account, 402,
         T("friend01") + "FFFFFFFF 00000000", 403,
         "00000000" + T("friend01") + "00000003 00000000 00000000 00000000" + nextHeart},
        {"a heart for the friend who refuses them", account, 402, T("friend07") + "FFFFFFFF 00000000", 403,
         "00000004" + T("friend07") + "00000003 00000001 00000000 00000000 0000000000000000"},
        {"a heart for someone unknown: sent, no marks", account, 402, T("nobody") + "00000000 00000000", 403,
         "00000000" + T("nobody") + "00000000" + nextHeart},
        {"a friend's pets: result, a value, two pet types", account, 145, "00000001" + T("friend02"), 146,
         "00000000 00000000 00000002 00000001 00000019"},
        {"a mask query: result, nobody masked, no limits, 200 coins or 5 crystals", account, 323,
         T("friend02"), 324, "00000000 00000000 00000000 00000000 00000000 000000C8 00000005"},
    };
    for (const auto& c : cases) {
        const Answered a = Ask(c.account, c.cmd, c.request);
        ASSERT_TRUE(a.answered) << c.what;
        EXPECT_EQ(a.replyCmd, c.replyCmd) << c.what;
        EXPECT_EQ(Hex(a.body), Hex(H(c.reply))) << c.what;
    }
}

TEST(GameServerPeerAccountTest, MalformedHallRequestsAreLeftUnanswered) {
    GameServerPeerAccount account;
    account.UseDemoAccount();
    const struct {
        const char* what;
        uint32_t cmd;
        std::string request;
    } cases[] = {
        {"four status marks", 130, "00000004" + std::string(4 * 16, '0')},
        {"a status mark cut short", 130, "00000001 00000000"},
        {"mail count with a byte more", 210, "00000000 00"},
        {"player info for 31 players", 310, "00000007 0000001F"},
        {"player info whose open id lacks its NUL", 310, "00000007 00000001 00000002 6162"},
        {"a heart without its values", 402, T("friend01")},
        {"a heart whose open id is 64 characters", 402, T(std::string(64, 'a')) + "00000000 00000000"},
        {"sent challenges without the value", 566, ""},
        {"received challenges with two values", 568, "00000001 00000001"},
        {"world match status with two texts", 532,
         T("r") + std::string(48, '0') + "00000002" + T("a") + T("b")},
        {"world match status cut short", 532, T("r") + "00000001"},
        {"history with a byte more", 539, "00000000 00"},
        {"another player's information of another kind", 145, "00000002" + T("friend02")},
        {"a pets request without the player", 145, "00000001"},
        {"a mask query with a byte more", 323, T("friend02") + "00"},
        {"a mask query whose open id is 64 characters", 323, T(std::string(64, 'a'))},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(Ask(account, c.cmd, c.request).answered) << c.what;
    }
    GameServerPeerAccount empty;
    EXPECT_FALSE(Ask(empty, 210, "00000000").answered) << "no account, no mail count";
    EXPECT_FALSE(Ask(empty, 566, "00000001").answered) << "no account, no challenges";
    EXPECT_TRUE(empty.Preludes(566, H("00000001"), GameServerPeerCodec::kVersion).empty());
}

TEST(GameServerPeerAccountTest, StartsOfARunMeetTheScriptedResult) {
    const std::string spend = "00000000 FFFFFFFF 6553F100 00 00000000 00000000";
    const std::string refresh = "00000000 00000000 6553F100 00 00000000 00000000";
    const struct {
        int32_t result;
        const std::string& request;
        const char* reply;
    } cases[] = {
        {0, spend, "00000000 00000002 000000F0 000001E0 0000000000000000"},
        {1, spend, "00000001 00000000 000000F0 000001E0 0000000000000000"},
        {-2, spend, "FFFFFFFE 00000003 000000F0 000001E0 0000000000000000"},
        {-3, spend, "FFFFFFFD 00000003 000000F0 000001E0 0000000000000000"},
        {-4, spend, "FFFFFFFC 00000003 000000F0 000001E0 0000000000000000"},
        {1, refresh, "00000000 00000003 000000F0 000001E0 0000000000000000"},
    };
    for (const auto& c : cases) {
        GameServerPeerAccount account;
        account.UseDemoAccount();
        account.SetStartResult(c.result);
        const Answered a = Ask(account, 400, c.request);
        ASSERT_TRUE(a.answered) << c.result;
        EXPECT_EQ(a.replyCmd, 401u);
        EXPECT_EQ(Hex(a.body), Hex(H(c.reply)))
            << "result " << c.result << (&c.request == &refresh ? ", refresh" : "");
    }
}

// The settlement's coin bonus and the share reports: a show-off (671: kind 4, "hi", length 2) and a
// friend passed (675: "f1", "Ann", "hi", length 2), both answered by a bare result; bodies whose
// length disagrees with their text, whose text lacks its NUL or that run on stay unanswered.
TEST(GameServerPeerAccountTest, SettlementBonusAndShareReportsMatchTheirHandWrittenBytes) {
    const std::string showoff = "00000004 00000003 686900 00000002";
    const std::string passed = "00000003 663100 00000004 416E6E00 00000003 686900 00000002";
    const struct {
        const char* what;
        uint32_t bonus;
        int32_t shareResult;
        uint32_t cmd;
        std::string request;
        bool answered;
        uint32_t replyCmd;
        const char* reply;
    } cases[] = {
        {"settlement with a 25 % bonus", 25, 0, 114, "00000000", true, 115,
         "00000000 00000000 00000001 00000001 00000001 00000032 00000019"},
        {"show-off accepted", 0, 0, 671, showoff, true, 672, "00000000"},
        {"show-off refused", 0, -5, 671, showoff, true, 672, "FFFFFFFB"},
        {"friend passed accepted", 0, 0, 675, passed, true, 676, "00000000"},
        {"friend passed refused", 0, 3, 675, passed, true, 676, "00000003"},
        {"show-off length disagrees", 0, 0, 671, "00000004 00000003 686900 00000003", false, 0, ""},
        {"show-off text without its NUL", 0, 0, 671, "00000004 00000002 6869 00000002", false, 0, ""},
        {"show-off runs on", 0, 0, 671, showoff + "00", false, 0, ""},
        {"show-off text above 255 characters", 0, 0, 671, "00000004 00000101", false, 0, ""},
        {"friend passed cut short", 0, 0, 675, "00000003 663100 00000004 416E6E00", false, 0, ""},
        {"friend passed length disagrees", 0, 0, 675,
         "00000003 663100 00000004 416E6E00 00000003 686900 00000001", false, 0, ""},
    };
    for (const auto& c : cases) {
        GameServerPeerAccount account;
        account.UseDemoAccount();
        account.SetCoinBonus(c.bonus);
        account.SetShareResult(c.shareResult);
        const Answered a = Ask(account, c.cmd, c.request);
        ASSERT_EQ(a.answered, c.answered) << c.what;
        if (c.answered) {
            EXPECT_EQ(a.replyCmd, c.replyCmd) << c.what;
            EXPECT_EQ(Hex(a.body), Hex(H(c.reply))) << c.what;
        }
    }
    GameServerPeerAccount empty;
    EXPECT_FALSE(Ask(empty, 671, showoff).answered) << "no account, no share answer";
}

TEST(GameServerPeerAccountTest, ScriptedHeartResultsAnswerEveryHeart) {
    for (int32_t result : {0, 2, 4}) {
        GameServerPeerAccount account;
        account.UseDemoAccount();
        account.SetSendHeartResult(result);
        account.SetServerTime(0x100);
        const Answered a = Ask(account, 402, T("friend07") + "FFFFFFFF 00000000");
        ASSERT_TRUE(a.answered);
        // 0 and 2 went out: the next heart is due a day (0x15180 s) after the server's clock.
        char head[16];
        std::snprintf(head, sizeof(head), "%08X", static_cast<unsigned>(result));
        const std::string next = result == 4 ? "0000000000000000" : "0000000000015280";
        EXPECT_EQ(Hex(a.body), Hex(H(head + T("friend07") + "00000003 00000001 00000000 00000000" + next)))
            << result;
    }
}

TEST(GameServerPeerAccountTest, OwnRecordIsAnsweredByOpenIdAndFollowsTheStatusMarks) {
    GameServerPeerAccount account;
    account.UseDemoAccount();
    account.Note(100, "me", {});
    const std::string ask = "00000007 00000003" + T("me") + T("friend02") + T("stranger");
    // Friend 2 owns 3 roles, 3 mounts and 2 pets and has gathered 7000 coins.
    const std::string friend02 = PlayerHex("friend02", {38000, 2000, 50}, {19000, 1000, 0}, {0, 0, 0}, 200,
                                           "Runner 2", FriendCountersHex(3, 3, 2, 7000));
    Answered a = Ask(account, 310, ask);
    ASSERT_TRUE(a.answered);
    EXPECT_EQ(a.replyCmd, 311u);
    // The stranger is left out; the player receives hearts and accepts challenges.
    EXPECT_EQ(Hex(a.body),
              Hex(H("00000002" +
                    PlayerHex("me", {12000, 6000, 0}, {9000, 3000, 0}, {0, 0, 0}, 2400, "Demo Runner") +
                    friend02)));

    // Receiving hearts off, then challenges off: the own record's marks follow, in the kinds' order.
    const struct {
        const char* request;
        std::vector<uint32_t> marks;
    } steps[] = {
        {"00000001 00000000 00000001", {1, 0, 0}},
        {"00000001 00000001 00000001", {1, 1, 0}},
        {"00000002 00000000 00000000 00000005 00000001", {0, 1, 0}}, // a kind past the marks is ignored
        {"00000001 00000000", {0, 1, 0}},                            // unreadable: nothing changes
    };
    for (const auto& step : steps) {
        account.Note(130, "me", H(step.request));
        a = Ask(account, 310, "00000007 00000001" + T("me"));
        EXPECT_EQ(Hex(a.body), Hex(H("00000001" + PlayerHex("me", {12000, 6000, 0}, {9000, 3000, 0},
                                                            step.marks, 2400, "Demo Runner"))))
            << step.request;
    }
}

TEST(GameServerPeerAccountTest, AScriptedStatusMarkRefusalIsAnsweredAndChangesNoMark) {
    GameServerPeerAccount account;
    account.UseDemoAccount();
    account.Note(100, "me", {});
    account.SetStatusMarkResult(-5);
    const std::string refuseHearts = "00000001 00000000 00000001";
    account.Note(130, "me", H(refuseHearts));
    Answered a = Ask(account, 130, refuseHearts);
    ASSERT_TRUE(a.answered);
    EXPECT_EQ(a.replyCmd, 131u);
    EXPECT_EQ(Hex(a.body), Hex(H("FFFFFFFB")));
    a = Ask(account, 310, "00000007 00000001" + T("me"));
    EXPECT_EQ(Hex(a.body), Hex(H("00000001" + PlayerHex("me", {12000, 6000, 0}, {9000, 3000, 0}, {0, 0, 0}, 2400,
                                                        "Demo Runner"))));
}

TEST(GameServerPeerAccountTest, RankPagesHoldEveryFriendOnceInBothRankTypes) {
    GameServerPeerAccount account;
    account.UseDemoAccount();
    for (const char* rankType : {"00000000", "00000001"}) {
        const Bytes first = account
                                .Pushes(300, H(std::string("00000007 FFFFFFFF ") + rankType),
                                        GameServerPeerCodec::kVersion)[0]
                                .second;
        const Bytes second = account
                                 .Pushes(300, H(std::string("00000007 00000001 ") + rankType),
                                         GameServerPeerCodec::kVersion)[0]
                                 .second;
        EXPECT_EQ(GameServerPeerCodec::GetU32(first.data()), 30u) << rankType;
        EXPECT_EQ(GameServerPeerCodec::GetU32(second.data()), 5u) << rankType;
        const std::string pages = Hex(first) + "|" + Hex(second);
        for (int i = 1; i <= 35; ++i) {
            char openId[16];
            std::snprintf(openId, sizeof(openId), "friend%02d", i);
            const std::string id = Hex(H(T(openId)));
            const size_t at = pages.find(id);
            ASSERT_NE(at, std::string::npos) << openId << " in rank type " << rankType;
            // Once as a player; the first player of a page repeats its open id after the page.
            const size_t again = pages.find(id, at + 1);
            const bool firstOfAPage = std::string(openId) == (rankType[7] == '0' ? "friend01" : "friend35") ||
                                      std::string(openId) == (rankType[7] == '0' ? "friend31" : "friend05");
            EXPECT_EQ(again != std::string::npos, firstOfAPage) << openId << " in rank type " << rankType;
        }
        // The friend who refuses hearts carries the receive-hearts mark.
        // Friend 7 owns 3 roles, 2 mounts and 2 pets and has gathered 12000 coins.
        EXPECT_NE(pages.find(Hex(H(PlayerHex("friend07", {33000, 7000, 175}, {16500, 3500, 0}, {1, 0, 0}, 700,
                                             "Runner 7", FriendCountersHex(3, 2, 2, 12000))))),
                  std::string::npos)
            << rankType;
    }
}

TEST(GameServerPeerAccountTest, ChallengeListsGoOutBeforeTheirAnswers) {
    GameServerPeerAccount account;
    account.UseDemoAccount();
    // One received challenge: the count, the other player's detail, the challenge entry (key, the
    // friend, its id 21, mode 0, score 38000, state 0 open, its text, a 64-bit value, a value, two
    // score records (the friend's run: score 1800, distance 210; the player's not yet run) and,
    // from version 15, the reward), then the list's value.
    const std::string detail = "00000001" + T("") + T("Runner 2") + "00000000";
    const std::string entry = T("recv01") + T("friend02") + "0000000000000015 00000000 00009470 00000000" +
                              T("Catch me") + "0000000000000000 00000000" +
                              "00000708 00000000 000000D2 00000000 00000000 00000000 00000000 00000000";
    const std::string reward = "00000000 00000000 00000000 00000000";
    const struct {
        uint16_t version;
        std::string body;
    } cases[] = {
        {16, detail + entry + reward + "00000000"},
        {15, detail + entry + reward + "00000000"},
        {14, detail + entry + "00000000"},
    };
    for (const auto& c : cases) {
        const Pushes preludes = account.Preludes(568, H("00000001"), c.version);
        ASSERT_EQ(preludes.size(), 1u) << c.version;
        EXPECT_EQ(preludes[0].first, 579u);
        EXPECT_EQ(Hex(preludes[0].second), Hex(H(c.body))) << "version " << c.version;
    }
    const Pushes sent = account.Preludes(566, H("00000001"), GameServerPeerCodec::kVersion);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, 578u);
    EXPECT_EQ(GameServerPeerCodec::GetU32(sent[0].second.data()), 2u) << "an open and a finished challenge";
    EXPECT_TRUE(account.Preludes(566, H("00000001 00"), GameServerPeerCodec::kVersion).empty());
    EXPECT_TRUE(
        account.Preludes(300, H("00000007 FFFFFFFF 00000000"), GameServerPeerCodec::kVersion).empty());
}

// A finished challenge whose reward is taken is settled: the sent list no longer reports it, and it
// is settled once. The open challenge and other keys are no results to settle.
TEST(GameServerPeerAccountTest, ASettledChallengeLeavesTheSentListForGood) {
    GameServerPeerAccount account;
    bool won = true;
    EXPECT_FALSE(account.SettleChallenge("sent02", won)) << "only the demo account keeps lists";
    account.UseDemoAccount();
    const auto sentCount = [&account] {
        const Pushes sent = account.Preludes(566, H("00000001"), GameServerPeerCodec::kVersion);
        return sent.size() == 1 ? GameServerPeerCodec::GetU32(sent[0].second.data()) : 99u;
    };
    EXPECT_FALSE(account.SettleChallenge("sent01", won)) << "still open";
    EXPECT_FALSE(account.SettleChallenge("recv01", won)) << "not a sent challenge";
    EXPECT_EQ(sentCount(), 2u);
    won = true;
    ASSERT_TRUE(account.SettleChallenge("sent02", won));
    EXPECT_FALSE(won) << "the friend's 36000 beat the player's 35000";
    EXPECT_EQ(sentCount(), 1u);
    const Pushes sent = account.Preludes(566, H("00000001"), GameServerPeerCodec::kVersion);
    ASSERT_EQ(sent.size(), 1u);
    const std::string bytes(sent[0].second.begin(), sent[0].second.end());
    EXPECT_EQ(bytes.find("sent02"), std::string::npos);
    EXPECT_NE(bytes.find("sent01"), std::string::npos);
    EXPECT_FALSE(account.SettleChallenge("sent02", won)) << "settled once";
}

} // namespace

} // namespace GameServerPeerAccountTestCases

namespace GameServerPeerAccountRewardCases {

using testpeers::Bytes;
using testpeers::GameServerPeerAccount;
using testpeers::GameServerPeerCodec;

struct RewardAnswer {
    bool answered = false;
    uint32_t replyCmd = 0;
    std::string hex;
};

// As the peer does it: the request is noted before it is answered.
RewardAnswer NoteAndAsk(GameServerPeerAccount& account, uint32_t cmd, const std::string& requestHex) {
    const Bytes request = GameServerPeerCodec::FromHex(requestHex);
    account.Note(cmd, "demo", request);
    RewardAnswer a;
    Bytes body;
    a.answered = account.Answer(cmd, request, GameServerPeerCodec::kVersion, a.replyCmd, body);
    a.hex = GameServerPeerCodec::Hex(body);
    return a;
}

std::string HexOf(const std::string& spaced) {
    return GameServerPeerCodec::Hex(GameServerPeerCodec::FromHex(spaced));
}

TEST(GameServerPeerAccountTest, RewardPageRequestsMatchTheirHandWrittenBytes) {
    GameServerPeerAccount account;
    account.UseDemoAccount();
    account.SetPurchaseResult(405, -9);
    account.SetPurchasePet(3005, 3);
    const struct {
        const char* what;
        uint32_t cmd;
        const char* request;
        uint32_t replyCmd;
        const char* reply;
    } cases[] = {
        {"purchase of item 150 x2: its item pile", 118, "0000000000000096 00000002 00000001 0000000000000000",
         119, "00000000 00000001 00000016 00000001 00000096 00000002"},
        {"purchase written before the 64-bit value existed", 118, "0000000000000096 00000001 00000001", 119,
         "00000000 00000001 00000016 00000001 00000096 00000001"},
        {"purchase of item 405 refused with -9: no piles", 118,
         "0000000000000195 00000001 00000001 0000000000000000", 119, "FFFFFFF7 00000000"},
        {"purchase of the egg 3005: item pile, then the new pet 201 of type 3, growing from now", 118,
         "0000000000000BBD 00000001 00000001 0000000000000000", 119,
         "00000000 00000002 00000016 00000001 00000BBD 00000001"
         "00000015 00000004 00000000 000000C9 00000001 00000001 00000002 00000003 00000004 6553F100"},
        {"choice of role 2", 112, "00000000 00000001 00000007 00000002", 113, "00000000"},
        {"choice of background 3", 112, "00000000 00000001 00000041 00000003", 113, "00000000"},
        {"activity reward: 500 of item 9999", 140, "00000000 0000000000000000", 141, "00000000 270F01F4"},
        {"activity reward written before the 64-bit value existed", 140, "00000000", 141,
         "00000000 270F01F4"},
        {"match draw: success, nothing given", 140, "00000003 0000000000000000", 141, "00000000 00000000"},
        {"task reward of task 7", 142, "00000007", 143, "00000000"},
        {"first invitation: 2 wings, one invitation", 680, "00000000", 681,
         "00000000 00000000 00000000 00000002 00000001"},
        {"second invitation", 680, "00000000", 681, "00000000 00000000 00000000 00000002 00000002"},
    };
    for (const auto& c : cases) {
        const RewardAnswer a = NoteAndAsk(account, c.cmd, c.request);
        ASSERT_TRUE(a.answered) << c.what;
        EXPECT_EQ(a.replyCmd, c.replyCmd) << c.what;
        EXPECT_EQ(a.hex, HexOf(c.reply)) << c.what;
    }
}

// A granted purchase takes its price from the purse and puts a bought run prop in the bag or
// raises a level; the piles for the attribute notification: the purse (pile 20: 0 coins, 1
// crystals), then the prop's new count (pile 22), which the bag then answers too, or the role's
// (pile 23: state, type, level) or the mount's (pile 24: type, level) new level.
TEST(GameServerPeerAccountTest, APurchaseTellsThePurseAndTheBoughtPropsCount) {
    GameServerPeerAccount account;
    account.UseDemoAccount();
    account.SetPurchaseResult(405, -9);
    const auto hex = [](const std::vector<testpeers::PeerPile>& piles) {
        return GameServerPeerCodec::Hex(GameServerPeerCodec::WarehouseBody(piles));
    };
    std::vector<testpeers::PeerPile> piles;
    // Two of prop 3002 at 200 coins each: 1500 - 400 = 1100 (44C) coins, 30 (1E) crystals, 2 + 2.
    ASSERT_TRUE(account.Bought(
        GameServerPeerCodec::FromHex("0000000000000BBA 00000002 00000001 0000000000000000"), 200, 0, piles));
    EXPECT_EQ(hex(piles), HexOf("00000002 00000014 00000002 00000000 0000044C 00000001 0000001E"
                                "00000016 00000001 00000BBA 00000004"));
    // A heart pack (5002, 12 hearts) for 10 crystals: the purse with the wings, 3 + 12.
    ASSERT_TRUE(account.Bought(
        GameServerPeerCodec::FromHex("000000000000138A 00000001 00000001 0000000000000000"), 0, 10, piles));
    EXPECT_EQ(hex(piles), HexOf("00000001 00000014 00000003 00000000 0000044C 00000001 00000014"
                                "00000002 0000000F"));
    // The level-up of level 3 (item 3, 500 coins): role 1 (the current one) now at level 4; the
    // mount's level-up of level 1 (item 401, 100 coins): mount 1 now at level 2.
    ASSERT_TRUE(account.Bought(
        GameServerPeerCodec::FromHex("0000000000000003 00000001 00000001 0000000000000000"), 500, 0, piles));
    EXPECT_EQ(hex(piles), HexOf("00000002 00000014 00000002 00000000 00000258 00000001 00000014"
                                "00000017 00000003 00000000 00000001 00000001 00000001 00000002 00000004"));
    ASSERT_TRUE(account.Bought(
        GameServerPeerCodec::FromHex("0000000000000191 00000001 00000001 0000000000000000"), 100, 0, piles));
    EXPECT_EQ(hex(piles), HexOf("00000002 00000014 00000002 00000000 000001F4 00000001 00000014"
                                "00000018 00000002 00000000 00000001 00000001 00000002"));
    EXPECT_FALSE(account.Bought(
        GameServerPeerCodec::FromHex("0000000000000195 00000001 00000001 0000000000000000"), 800, 0, piles))
        << "a refused purchase costs nothing";
    EXPECT_FALSE(account.Bought(GameServerPeerCodec::FromHex("0000000000000BBA 00000001"), 200, 0, piles))
        << "unreadable";
    const RewardAnswer bag = NoteAndAsk(account, 116, "00000000");
    ASSERT_TRUE(bag.answered);
    EXPECT_EQ(bag.hex, HexOf("00000000 00000001 00000016 00000003 00000BB9 00000003 00000BBA 00000004"
                             "00000BBB 00000001"));
}

// A level-up names its role or mount in the request's value (0: the current one, as the
// preparation page sends): the named one rises, the current one keeps its level, and a level of a
// role or mount the account does not own is refused (-1) and costs nothing. The demo account holds
// role 1 (current) at level 3, role 2 at level 1 and mount 1 (current) at level 1.
TEST(GameServerPeerAccountTest, ALevelUpRaisesTheRoleOrMountItNames) {
    GameServerPeerAccount account;
    account.UseDemoAccount();
    const auto hex = [](const std::vector<testpeers::PeerPile>& piles) {
        return GameServerPeerCodec::Hex(GameServerPeerCodec::WarehouseBody(piles));
    };
    const auto levelUp = [](uint32_t item, uint32_t subject) {
        char text[80];
        std::snprintf(text, sizeof text, "%016X 00000001 %08X 0000000000000000", item, subject);
        return std::string(text);
    };
    std::vector<testpeers::PeerPile> piles;
    // Item 1 for role 2, 500 coins: 1500 - 500 = 1000 (3E8); role 2 at level 2.
    account.Quote(500, 0);
    EXPECT_EQ(NoteAndAsk(account, 118, levelUp(1, 2)).hex, HexOf("00000000 00000001 00000016 00000001 00000001 00000001"));
    ASSERT_TRUE(account.Bought(GameServerPeerCodec::FromHex(levelUp(1, 2)), 500, 0, piles));
    EXPECT_EQ(hex(piles), HexOf("00000002 00000014 00000002 00000000 000003E8 00000001 0000001E"
                                "00000017 00000003 00000000 00000001 00000001 00000002 00000002 00000002"));
    // Item 3 with no role named: the current role 1 goes to level 4; 500 (1F4) coins left.
    ASSERT_TRUE(account.Bought(GameServerPeerCodec::FromHex(levelUp(3, 0)), 500, 0, piles));
    EXPECT_EQ(hex(piles), HexOf("00000002 00000014 00000002 00000000 000001F4 00000001 0000001E"
                                "00000017 00000003 00000000 00000001 00000001 00000001 00000002 00000004"));
    const std::string roles = NoteAndAsk(account, 120, "").hex;
    EXPECT_NE(roles.find(HexOf("00000000 00000001 00000001 00000001 00000002 00000004")), std::string::npos) << roles;
    EXPECT_NE(roles.find(HexOf("00000000 00000001 00000001 00000002 00000002 00000002")), std::string::npos) << roles;
    // Role 5 and mount 3 are not owned: refused, the purse untouched.
    account.Quote(100, 0);
    for (const std::string& request : {levelUp(1, 5), levelUp(401, 3)}) {
        EXPECT_EQ(NoteAndAsk(account, 118, request).hex, HexOf("FFFFFFFF 00000000")) << request;
        EXPECT_FALSE(account.Bought(GameServerPeerCodec::FromHex(request), 100, 0, piles)) << request;
    }
    // Mount 1 by name: level 2, 400 (190) coins left.
    ASSERT_TRUE(account.Bought(GameServerPeerCodec::FromHex(levelUp(401, 1)), 100, 0, piles));
    EXPECT_EQ(hex(piles), HexOf("00000002 00000014 00000002 00000000 00000190 00000001 0000001E"
                                "00000018 00000002 00000000 00000001 00000001 00000002"));
}

// The demo purse pays only what it holds (1500 coins, 30 crystals): a purchase it cannot pay is
// answered -5 with no piles and changes nothing; a bought role (6000 + type) joins the role list at
// level 1 and a bought mount (7000 + type) the mount list; the egg (3005) hatches the catalogue's
// pets in turn, each a new pet of the pet pages, and stays out of the bag.
TEST(GameServerPeerAccountTest, DemoPurchasesArePaidFromThePurseAndDeliverWhatWasBought) {
    GameServerPeerAccount account;
    account.UseDemoAccount();
    const auto hex = [](const std::vector<testpeers::PeerPile>& piles) {
        return GameServerPeerCodec::Hex(GameServerPeerCodec::WarehouseBody(piles));
    };
    const Bytes role5 = GameServerPeerCodec::FromHex("0000000000001775 00000001 00000001 0000000000000000");
    std::vector<testpeers::PeerPile> piles;
    // Role 5 at 150 crystals against 30: refused.
    account.Quote(0, 150);
    EXPECT_EQ(NoteAndAsk(account, 118, "0000000000001775 00000001 00000001 0000000000000000").hex,
              HexOf("FFFFFFFB 00000000"));
    EXPECT_FALSE(account.Bought(role5, 0, 150, piles)) << "a purse short of the price pays nothing";
    // Two of prop 3001 at 800 coins: 1600 against 1500, refused as a whole.
    account.Quote(800, 0);
    EXPECT_EQ(NoteAndAsk(account, 118, "0000000000000BB9 00000002 00000001 0000000000000000").hex,
              HexOf("FFFFFFFB 00000000"));
    // Role 5 at 20 crystals: paid (10, 0A, left) and owned at level 1.
    account.Quote(0, 20);
    EXPECT_EQ(NoteAndAsk(account, 118, "0000000000001775 00000001 00000001 0000000000000000").hex,
              HexOf("00000000 00000001 00000016 00000001 00001775 00000001"));
    ASSERT_TRUE(account.Bought(role5, 0, 20, piles));
    EXPECT_EQ(hex(piles), HexOf("00000002 00000014 00000002 00000000 000005DC 00000001 0000000A"
                                "00000017 00000003 00000000 00000001 00000001 00000005 00000002 00000001"));
    const RewardAnswer roles = NoteAndAsk(account, 120, "");
    ASSERT_TRUE(roles.answered);
    EXPECT_NE(
        roles.hex.find(HexOf("00000017 00000003 00000000 00000001 00000001 00000005 00000002 00000001")),
        std::string::npos)
        << roles.hex;
    // Mount 3 at 1000 coins: owned at level 1 beside the current mount 1.
    account.Quote(1000, 0);
    ASSERT_TRUE(account.Bought(
        GameServerPeerCodec::FromHex("0000000000001B5B 00000001 00000001 0000000000000000"), 1000, 0, piles));
    EXPECT_EQ(hex(piles), HexOf("00000002 00000014 00000002 00000000 000001F4 00000001 0000000A"
                                "00000018 00000002 00000000 00000003 00000001 00000001"));
    EXPECT_EQ(NoteAndAsk(account, 138, "").hex,
              HexOf("00000000 00000002 00000018 00000002 00000000 00000001 00000001 00000001"
                    "00000018 00000002 00000000 00000003 00000001 00000001"));
    // Two eggs at 250 coins, one after the other: pets 201 (type 2) and 202 (type 24 = 0x18), each
    // growing its product from the server's second (6553F100).
    account.Quote(250, 0);
    EXPECT_EQ(
        NoteAndAsk(account, 118, "0000000000000BBD 00000001 00000001 0000000000000000").hex,
        HexOf("00000000 00000002 00000016 00000001 00000BBD 00000001"
              "00000015 00000004 00000000 000000C9 00000001 00000001 00000002 00000002 00000004 6553F100"));
    ASSERT_TRUE(account.Bought(
        GameServerPeerCodec::FromHex("0000000000000BBD 00000001 00000001 0000000000000000"), 250, 0, piles));
    EXPECT_EQ(
        NoteAndAsk(account, 118, "0000000000000BBD 00000001 00000001 0000000000000000").hex,
        HexOf("00000000 00000002 00000016 00000001 00000BBD 00000001"
              "00000015 00000004 00000000 000000CA 00000001 00000001 00000002 00000018 00000004 6553F100"));
    EXPECT_EQ(
        NoteAndAsk(account, 124, "00000002 00000014").hex,
        HexOf("00000000 00000001 00000002"
              "00000015 00000004 00000000 000000C9 00000001 00000001 00000002 00000002 00000004 6553F100"
              "00000015 00000004 00000000 000000CA 00000001 00000001 00000002 00000018 00000004 6553F100"));
    EXPECT_EQ(
        NoteAndAsk(account, 116, "00000000").hex,
        HexOf("00000000 00000001 00000016 00000003 00000BB9 00000003 00000BBA 00000002 00000BBB 00000001"))
        << "no egg in the bag";
}

// A harvest takes a ripe product: the pet's pile then carries the harvest's server second
// (attribute 4), and the pet is not ripe again until its period has passed by the server's clock.
// The announced weekly reward (500 coins) is paid with its announcement, and only then.
TEST(GameServerPeerAccountTest, HarvestsWaitForTheProductAndTheWeeklyRewardIsPaidWhenAnnounced) {
    GameServerPeerAccount account;
    account.UseDemoAccount();
    account.SetServerTime(1000);
    testpeers::PeerPile pet;
    account.QuoteHarvest(3600);
    EXPECT_EQ(NoteAndAsk(account, 140, "00000004 0000000000000065").hex, HexOf("00000000 00000000"));
    ASSERT_TRUE(account.Harvest(101, pet));
    EXPECT_EQ(pet.attributes,
              (std::vector<std::pair<uint32_t, uint32_t>>{{0, 101}, {1, 1}, {2, 1}, {4, 1000}}));
    EXPECT_EQ(NoteAndAsk(account, 140, "00000004 0000000000000065").hex, HexOf("00000001 00000000"));
    EXPECT_FALSE(account.Harvest(101, pet)) << "not ripe again";
    EXPECT_FALSE(account.Harvest(999, pet)) << "no such pet";
    account.SetServerTime(4600);
    EXPECT_EQ(NoteAndAsk(account, 140, "00000004 0000000000000065").hex, HexOf("00000000 00000000"));
    EXPECT_TRUE(account.Harvest(101, pet));

    testpeers::PeerPile purse;
    EXPECT_FALSE(account.TakeWeekReward(purse)) << "not announced";
    account.SetWeekRankAnnounced(true);
    ASSERT_TRUE(account.TakeWeekReward(purse));
    EXPECT_EQ(purse.attributes, (std::vector<std::pair<uint32_t, uint32_t>>{{0, 2000}, {1, 30}}));
}

TEST(GameServerPeerAccountTest, RewardPageRequestsThatDoNotReadStayUnanswered) {
    GameServerPeerAccount account;
    account.UseDemoAccount();
    const struct {
        const char* what;
        uint32_t cmd;
        const char* request;
    } cases[] = {
        {"choice pile with a byte too many", 112, "00000000 00000001 00000007 00000002 00"},
        {"choice pile counting 33 attributes", 112, "00000000 00000021 00000007 00000002"},
        {"choice pile one attribute short", 112, "00000000 00000002 00000007 00000002"},
        {"purchase cut inside its 64-bit value", 118, "0000000000000096 00000001 00000001 00000000"},
        {"purchase of an item id past 32 bits", 118, "0000000100000096 00000001 00000001 0000000000000000"},
        {"action cut inside its value", 140, "00000000 00000000"},
        {"empty task reward", 142, ""},
        {"invitation with a byte too many", 680, "00000000 00"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(NoteAndAsk(account, c.cmd, c.request).answered) << c.what;
    }
}

TEST(GameServerPeerAccountTest, ScriptedRewardResultsAndTheChoicesTheAttributesTell) {
    struct Case {
        const char* what;
        int32_t selectResult;
        uint32_t loginDays, points;
        const char* attributes; // the reply to 110 after the choice of role 2 and background 3
        size_t pushes;          // after the choice
        const char* reward;     // the reply to the activity reward
    };
    const Case cases[] = {
        {"accepted choices, 3 login days, 6 activity points", 0, 3, 6,
         "00000000 00000014 0000000A 00000000 000005DC 00000001 0000001E 00000002 00000003"
         "0000001F 00002EE0 00000007 00000002 0000001B 00000001 0000001A 00000066 00000041 00000003"
         "0000000C 00000003 00000010 00000006",
         1, "00000000 270F01F4"},
        {"refused choices, no login reward, reward refused", -1, 0, 0,
         "00000000 00000014 00000009 00000000 000005DC 00000001 0000001E 00000002 00000003"
         "0000001F 00002EE0 00000007 00000001 0000001B 00000001 0000001A 00000066 00000041 00000001"
         "0000000C 00000000",
         0, "FFFFFFFF 00000000"},
    };
    for (const Case& c : cases) {
        GameServerPeerAccount account;
        account.UseDemoAccount();
        account.SetSelectResult(c.selectResult);
        account.SetLoginDays(c.loginDays);
        account.SetActivityPoints(c.points);
        account.SetActiveReward(c.selectResult, 9999, 500);
        NoteAndAsk(account, 112, "00000000 00000001 00000007 00000002");
        const std::string background = "00000000 00000001 00000041 00000003";
        EXPECT_EQ(NoteAndAsk(account, 112, background).hex,
                  HexOf(c.selectResult == 0 ? "00000000" : "FFFFFFFF"))
            << c.what;
        const auto pushes =
            account.Pushes(112, GameServerPeerCodec::FromHex(background), GameServerPeerCodec::kVersion);
        ASSERT_EQ(pushes.size(), c.pushes) << c.what;
        if (c.pushes == 1) {
            // Notification 4: one basic pile holding attribute 65 = 3.
            EXPECT_EQ(pushes[0].first, 4u);
            EXPECT_EQ(GameServerPeerCodec::Hex(pushes[0].second),
                      HexOf("00000001 00000014 00000001 00000041 00000003"));
        }
        EXPECT_EQ(NoteAndAsk(account, 110, "00000001 00000041").hex, HexOf(c.attributes)) << c.what;
        EXPECT_EQ(NoteAndAsk(account, 140, "00000000 0000000000000000").hex, HexOf(c.reward)) << c.what;
    }
}

} // namespace GameServerPeerAccountRewardCases
