// The configuration sets asked for whole, as the game server sees them: each request's bytes, the
// event its answer leads to, and where the answer's values land: the account data, the options,
// the login rewards, the role and mount descriptions and the world-match tables. Every body is
// laid out by hand from the record layouts.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "../../../Config/tests/GameTables.h"
#include "ConfigCenter.h"
#include "GameConfig.h"
#include "GameServerPeerCodec.h"
#include "LocalSaveHelper.h"
#include "LoginRewardModel.h"
#include "MountsModel.h"
#include "NetOpSession.h"
#include "NetworkOpManager.h"
#include "PVPModel.h"
#include "PkgCS.h"
#include "PlayerData.h"
#include "PlayerModel.h"
#include "ProfileManager.h"
#include "PvpTimeInfo.h"
#include "TPlatformUtil.h"

namespace NetworkOpManagerCommonCfgTestCases {

namespace {

using HalvornGame::ConfigCenter;
using HalvornGame::GameConfig;
using HalvornGame::LocalSaveHelper;
using HalvornGame::PlayerData;
using HalvornGame::PvpTimeInfo;
using HalvornGame::TPlatformUtil;
using HalvornGame::URLConfig;
using netoptest::I32;
using netoptest::OpCase;
using netoptest::Str;
using netoptest::U32;
using testpeers::GameServerPeerCodec;

// Every set is asked for with the same command; the kind in the body alone tells which one is
// meant.
constexpr uint32_t kCmdGetConfig = 126;
constexpr uint32_t kReplyGetConfig = 127;

// Each value becomes eight hex digits, high byte first: Words({1, 258}) gives 0000000100000102.
std::string Words(std::initializer_list<uint32_t> values) {
    std::string out;
    for (uint32_t value : values) {
        out += U32(value);
    }
    return out;
}

// A request for a whole set: kind, start 0, the page size, no digest.
std::string Request(uint32_t kind, uint32_t pageSize) {
    // The empty digest still takes five bytes, a count of 1 and the NUL: Request(5, 20) is the
    // words 5, 0, 20, 1 and then 00.
    return Words({kind, 0, pageSize}) + Str("");
}

// A reply: result, last page, kind, the kind's data, an empty digest.
std::string Reply(int32_t result, uint32_t kind, const std::string& data) {
    // The kind is given apart from the data, so a test can answer with a kind other than the one
    // asked for. The last-page word is 1, so one reply makes up the whole set.
    return I32(result) + U32(1) + U32(kind) + data + Str("");
}

// A revival list: its value, the count, the {currency, amount} costs.
std::string Revive(uint32_t value, const std::vector<std::pair<uint32_t, uint32_t>>& costs) {
    // Revive(4, {{9, 0}}) is the words 4, 1, 9, 0.
    std::string out = U32(value) + I32(static_cast<int32_t>(costs.size()));
    for (const auto& [currency, amount] : costs) {
        out += Words({currency, amount});
    }
    return out;
}

// The global configuration's fields in wire order, each told apart.
struct Common {
    // Element 0 is a filler that never goes out; it makes the index equal the field's number, so
    // value[15] is 150 and value[17] is 600.
    uint32_t value[18] = {0, 101,         2,  33, 604, 6,   60, 3,  4, 7,
                          8, 0x0028005Au, 21, 1,  1,   150, 16, 600}; // value1 .. value17 at their numbers
    std::string text1 = "unused";
    std::string text2 = "the text";
    // One page is listed, which lets a test see that the others keep their addresses.
    std::string urls = U32(1) + Words({1, 1}) + Str("http://web.test/");
    // Read back as a wait of 7 seconds and a count of 3, the number of costs.
    std::string revive = Revive(7, {{5, 0}, {6, 0}, {7, 0}});
    uint32_t pvex[3] = {40, 41, 0};
    uint32_t newFlag[3] = {0, 0, 0};
    // The last two words come back as the frame-rate model's GetExSample, 30, and GetWholeSample,
    // 2.
    uint32_t fps[4] = {1, 1000, 30, 2};
    uint32_t challenge[4] = {51, 52, 53, 54};
    // Belongs to role 4; tests change the role to see whether a list that is already there is
    // kept.
    std::string revive2 = Revive(4, {{9, 0}});

    std::string Hex() const {
        // The wire order is not the order of the numbers: value4 stands between the two texts,
        // value15 after the frame-rate words, and value16 and value17 after the challenge words. A
        // field put in the wrong place shifts everything behind it.
        return Words({value[1], value[2], value[3]}) + Str(text1) + U32(value[4]) + Str(text2) +
               Words({value[5], value[6], value[7], value[8], value[9], value[10], value[11], value[12],
                      value[13], value[14]}) +
               urls + revive + Words({pvex[0], pvex[1], pvex[2]}) +
               Words({newFlag[0], newFlag[1], newFlag[2]}) + Words({fps[0], fps[1], fps[2], fps[3]}) +
               U32(value[15]) + Words({challenge[0], challenge[1], challenge[2], challenge[3]}) +
               Words({value[16], value[17]}) + revive2;
    }
};

// A day's login reward: the day, two values, a text, twelve values, a text, twelve values, the
// gift text.
std::string DailyReward(uint32_t day, const std::string& gifts) {
    // The values are derived from the day, so day 2 gives 2, 20, 200 and a value read from the
    // wrong place shows.
    std::string out = Words({day, day * 10, day * 100}) + Str("title");
    for (uint32_t i = 0; i < 12; ++i) {
        out += U32(i);
    }
    out += Str("");
    // Runs from 100 to 111 where the first block runs from 0 to 11, so the two cannot be confused
    // in the bytes. The gift text comes last, so it is read correctly only if both blocks were
    // passed over in full.
    for (uint32_t i = 0; i < 12; ++i) {
        out += U32(100 + i);
    }
    return out + Str(gifts);
}

// A list of (value1, value2) entries: the role and mount information.
std::string Pairs(const std::vector<std::pair<uint32_t, uint32_t>>& pairs) {
    // An empty list is a single zero word, which the tests use as a valid answer with nothing in
    // it.
    std::string out = U32(static_cast<uint32_t>(pairs.size()));
    for (const auto& [type, value] : pairs) {
        out += Words({type, value});
    }
    return out;
}

// A description record of the role and mount tables: the type, the name, the maximum level.
std::string Desc(uint8_t type) {
    // The type takes byte 0 and the name the 202 bytes from 1, which puts the maximum level in
    // byte 203, the last of 204.
    std::string r(204, '\0');
    r[0] = static_cast<char>(type);
    gametables::PutText(r, 1, "desc", 202);
    r[203] = 10;
    return r;
}

// A record of the shipped login reward table: day, second value, gift text.
std::string LoginRewardRecord(uint32_t day, const std::string& gifts) {
    // Two words and a text field of 1024 bytes make 1032. The second value is seven times the day
    // where the server's is ten times, so day 1 tells its source: 7 from the table, 10 from an
    // answer.
    std::string r(1032, '\0');
    gametables::PutU32(r, 0, day);
    gametables::PutU32(r, 4, day * 7);
    gametables::PutText(r, 8, gifts, 1024);
    return r;
}

// The record as it lies in the profile's table; RewardHex below is the same one on the wire.
PkgCS::PvpMatchRewardData RewardRecord(uint32_t id) {
    PkgCS::PvpMatchRewardData record{};
    record.value1 = id;
    record.value2 = id * 2;
    return record;
}

std::string RewardHex(uint32_t id) {
    // Eleven words in all; the nine the tests do not look at are zero but must be there, or the
    // next record would start too early.
    return Words({id, id * 2, 0, 0, 0, 0, 0, 0, 0, 0, 0});
}

// A logged-in session over small tables of its own, so that each test knows exactly which roles,
// mounts and reward days exist before the server answers.
class NetworkOpManagerCommonCfg : public netoptest::NetOpSession {
protected:
    void SetUp() override {
        // The tables are written before the configuration centre is made and initialised, since it
        // takes its descriptions from them. Roles 2 and 5 and mount 1 are the described types; the
        // tests use others, such as role 9, as unknown ones.
        tables.Write("PlayerDesc.bin", gametables::Table({Desc(2), Desc(5)}, 204));
        tables.Write("MountsDesc.bin", gametables::Table({Desc(1)}, 204));
        tables.Write("LoginReward.bin", gametables::Table({LoginRewardRecord(1, "19,0,0"),
                                                           LoginRewardRecord(3, "2,0,30")},
                                                          1032));
        tables.UseCenterChecker();
        Zudad::Singleton<ConfigCenter>::Create();
        ConfigCenter::self->PreInit();
        ConfigCenter::self->Init();
        Zudad::Singleton<GameConfig>::Create();
        LocalSaveHelper::Create();
        // The session comes last, so the models, the game configuration and the options are there
        // before the manager is made and logs in.
        NetOpSession::SetUp();
    }
    void TearDown() override {
        // Taken down in the reverse order: the manager goes first, while what its handlers write
        // to still exists.
        NetOpSession::TearDown();
        // The platform lives in a process-wide instance and would otherwise carry over into the
        // next test.
        TPlatformUtil::GetIns()->mLoginPlatform = TPlatformUtil::kPlatformNone;
        LocalSaveHelper::DestroyInstance();
        Zudad::Singleton<GameConfig>::DestroyInstance();
        Zudad::Singleton<ConfigCenter>::DestroyInstance();
    }
    static PlayerData& Player() { return Profile().GetPlayerData(); }
    // Fetched through the helper at each call, so it stays right after a test destroys the helper
    // and makes a new one.
    static const LocalSaveHelper::Record& Options() { return LocalSaveHelper::self->GetRecord(); }
    // Runs one exchange of a configuration set. The kind goes into the expected request alone; the
    // reply carries its own.
    void Answer(const char* name, const std::function<void()>& call, uint32_t kind, uint32_t pageSize,
                const std::string& reply, int32_t eventId, int32_t result = 0, const char* message = "") {
        Exchange(OpCase{name, call, kCmdGetConfig, Request(kind, pageSize), kReplyGetConfig, reply, eventId,
                        result, message});
    }
    void AnswerCommon(const Common& common, int32_t result = 0) {
        // A refusal is expected under the same event with the server's own code, but with the
        // network error's message.
        Answer(
            "global configuration", [] { Manager().UpdateActiveThreshold(); }, 0, 20,
            Reply(result, 0, common.Hex()), 258, result, result == 0 ? "" : "network error!");
    }

    // A member, so it is there before SetUp writes the tables and goes after TearDown has released
    // their users.
    gametables::TableSandbox tables;
};

// Covers the request bytes and the resulting event of each set; where the values land is left to
// the tests below.
TEST_F(NetworkOpManagerCommonCfg, EachKindIsAskedForWholeAndAnsweredByItsEvent) {
    auto& m = Manager();
    const std::string noPairs = Pairs({});
    // Event 0 stands for the world-match sets, which tell no one: the exchange then lets ten
    // frames pass and expects to have heard nothing, accepted or refused.
    const OpCase cases[] = {
        {"global configuration", [&] { m.UpdateActiveThreshold(); }, kCmdGetConfig, Request(0, 20),
         kReplyGetConfig, Reply(0, 0, Common().Hex()), 258, 0, ""},
        // A refusal of the global configuration is reported as a network error.
        {"global configuration refused", [&] { m.UpdateActiveThreshold(); }, kCmdGetConfig, Request(0, 20),
         kReplyGetConfig, Reply(3, 0, Common().Hex()), 258, 3, "network error!"},
        // Another kind's data is not the set asked for.
        {"global configuration answered as login rewards", [&] { m.UpdateActiveThreshold(); }, kCmdGetConfig,
         Request(0, 20), kReplyGetConfig, Reply(0, 5, U32(0)), 258, -1, "network error!"},
        {"login rewards", [&] { m.RequestLoginRewardList(); }, kCmdGetConfig, Request(5, 20), kReplyGetConfig,
         Reply(0, 5, U32(0)), 274, 0, ""},
        {"login rewards refused", [&] { m.RequestLoginRewardList(); }, kCmdGetConfig, Request(5, 20),
         kReplyGetConfig, Reply(4, 5, U32(0)), 274, 4, "server error!"},
        {"role information", [&] { m.UpdateRoleInfoConfig(); }, kCmdGetConfig, Request(6, 20),
         kReplyGetConfig, Reply(0, 6, noPairs), 275, 0, ""},
        {"role information refused", [&] { m.UpdateRoleInfoConfig(); }, kCmdGetConfig, Request(6, 20),
         kReplyGetConfig, Reply(2, 6, noPairs), 275, 2, "server error!"},
        {"mount information", [&] { m.UpdateMountsInfoConfig(); }, kCmdGetConfig, Request(7, 20),
         kReplyGetConfig, Reply(0, 7, noPairs), 276, 0, ""},
        {"mount information answered as role information", [&] { m.UpdateMountsInfoConfig(); }, kCmdGetConfig,
         Request(7, 20), kReplyGetConfig, Reply(0, 6, noPairs), 276, -1, "server error!"},
        {"world-match times", [&] { m.RequestWorldPVPTimeConfig(); }, kCmdGetConfig, Request(10, 64),
         kReplyGetConfig, Reply(0, 10, U32(0)), 0, 0, ""},
        {"world-match times refused", [&] { m.RequestWorldPVPTimeConfig(); }, kCmdGetConfig, Request(10, 64),
         kReplyGetConfig, Reply(5, 10, U32(0)), 0, 0, ""},
        {"world-match rewards", [&] { m.RequestWorldPVPRewardConfig(); }, kCmdGetConfig, Request(11, 16),
         kReplyGetConfig, Reply(0, 11, U32(0)), 0, 0, ""},
    };
    // The cases share one connection; each exchange clears the heard events and scripts a new
    // reply, so none sees what the one before left.
    for (const OpCase& c : cases) {
        Exchange(c);
    }
}

TEST_F(NetworkOpManagerCommonCfg, ANetworkFailureIsReportedWithoutARetryBox) {
    auto& m = Manager();
    const netoptest::FailCase cases[] = {
        {"global configuration", [&] { m.UpdateActiveThreshold(); }, kCmdGetConfig, 258},
        {"login rewards", [&] { m.RequestLoginRewardList(); }, kCmdGetConfig, 274},
        {"role information", [&] { m.UpdateRoleInfoConfig(); }, kCmdGetConfig, 275},
        {"mount information", [&] { m.UpdateMountsInfoConfig(); }, kCmdGetConfig, 276},
        {"world-match times", [&] { m.RequestWorldPVPTimeConfig(); }, kCmdGetConfig, 0},
        {"world-match rewards", [&] { m.RequestWorldPVPRewardConfig(); }, kCmdGetConfig, 0},
    };
    for (const netoptest::FailCase& c : cases) {
        // The peer stays silent until the request times out; the world-match sets must end without
        // an event here too.
        ExchangeFailing(c.name, c.call, c.cmd, c.eventId);
        // The failure is told by the event alone, so no message box may be open after it.
        EXPECT_EQ(HalvornGame::PopupGUI::self->GetCurrentMessage(), nullptr) << c.name;
    }
    // The requests that timed out must not stay on the manager's list, those without an event
    // included.
    EXPECT_EQ(m.GetRequestCount(), 0u);
}

TEST_F(NetworkOpManagerCommonCfg, TheGlobalConfigurationReachesTheAccountData) {
    // Role 4 gets a list before the answer names it. The answer's has one cost, 9, and this one
    // two, 11 and 12, so a replacement would show in both the count and the currency.
    PkgCS::ReviveConfig own{};
    own.value = 4;
    own.count = 2;
    own.consumes[0].value1 = 11;
    own.consumes[1].value1 = 12;
    Player().AddRoleRevive(own);
    // Starts at 1, so the 0 expected for this word below proves that the answer was applied.
    Player().SetPvpConfig(0, 1);
    AnswerCommon(Common());

    const PlayerData& p = Player();
    EXPECT_EQ(p.GetActiveThreshold(), 101);
    EXPECT_EQ(p.GetGameVersion(), 2u);
    EXPECT_EQ(p.GetActiveValue2(), 604u);
    EXPECT_EQ(p.GetInviteFriendThreshold(), 6u);
    EXPECT_EQ(p.GetInviteLimitSmall(), 60u);
    EXPECT_EQ(p.GetInviteLimitLarge(), 3u);
    EXPECT_EQ(p.GetConfigText(), "the text");
    // value11 holds two limits, its low half first.
    const uint32_t limits[] = {4, 7, 8, 0x5A, 0x28, 21};
    // Limits 0 to 2 are value8 to value10, 3 and 4 are the halves of value11, 90 and 40, and 5 is
    // value12.
    for (int32_t i = 0; i < PlayerData::kConfigLimitCount; ++i) {
        EXPECT_EQ(p.GetConfigLimit(i), limits[i]) << "limit " << i;
    }
    EXPECT_EQ(p.GetAutoUseItems(), 1u);
    EXPECT_EQ(p.GetReviveNoCountdown(), 1u);
    EXPECT_EQ(p.GetPointDrawCost(), 600u);
    EXPECT_EQ(p.GetURlConfig(HalvornGame::URLTypeWeb).url, "http://web.test/");
    EXPECT_TRUE(p.GetURlConfig(HalvornGame::URLTypeWeb).flag);
    // Pages the answer does not list keep theirs.
    EXPECT_EQ(p.GetURlConfig(HalvornGame::URLTypeForum).url,
              PlayerData().GetURlConfig(HalvornGame::URLTypeForum).url);
    EXPECT_EQ(p.GetReviveWaitSeconds(), 7u);
    EXPECT_EQ(p.GetReviveCount(), 3);
    // Role 4 had a list of its own: the answer's leaves it.
    ASSERT_EQ(p.GetRoleRevive().count(4), 1u);
    EXPECT_EQ(p.GetRoleRevive().at(4).count, 2);
    EXPECT_EQ(p.GetRoleRevive().at(4).consumes[0].value1, 11u);
    // The three words of pvex: 40 is the need, 41 the second value, and with the last at 0 the
    // mode stays closed.
    EXPECT_EQ(p.GetAdvanceModeNeed(), 40u);
    EXPECT_EQ(p.GetConfigB(), 41u);
    EXPECT_FALSE(p.IsAdvanceModeOpen());
    const uint32_t challenge[] = {0, 150, 51, 52, 53, 54};
    // Word 1 is value15, 150, and words 2 to 5 are the four challenge words in order.
    for (int32_t i = 0; i < PlayerData::kPvpConfigCount; ++i) {
        EXPECT_EQ(p.GetPvpConfig(i), challenge[i]) << "challenge word " << i;
    }
    EXPECT_FLOAT_EQ(GameConfig::self->GetFpsSamplePeriod(), 1.0f);

    // A role without a list of its own gets the answer's.
    Common next;
    // The same answer for role 6, which has no list yet; its cost has an amount of 1 where the
    // default has 0.
    next.revive2 = Revive(6, {{8, 1}});
    AnswerCommon(next);
    ASSERT_EQ(p.GetRoleRevive().count(6), 1u);
    EXPECT_EQ(p.GetRoleRevive().at(6).consumes[0].value2, 1u);

    // Batches of two samples, low from the thirtieth low one (never).
    const HalvornGame::FpsAnalyzeModel& fps = Profile().GetFpsAnalyzeModel();
    EXPECT_EQ(fps.GetExSample(), 30u);
    EXPECT_EQ(fps.GetWholeSample(), 2u);
}

TEST_F(NetworkOpManagerCommonCfg, ThePlatformValueFollowsTheLoginPlatform) {
    const struct {
        const char* name;
        int32_t platform;
        uint32_t expected;
    } cases[] = {
        {"Zimo", TPlatformUtil::kPlatformZimo, 33},
        {"Ostrell", TPlatformUtil::kPlatformOstrell, 16},
        {"none", TPlatformUtil::kPlatformNone, 16},
    };
    // The first platform takes value3, 33; the other two take value16, 16.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TPlatformUtil::GetIns()->mLoginPlatform = c.platform;
        // Cleared each time, because the last two cases expect the same 16 and the later could
        // otherwise pass on the earlier one's value.
        Player().SetPlatformValue(0);
        AnswerCommon(Common());
        EXPECT_EQ(Player().GetPlatformValue(), c.expected);
    }
}

TEST_F(NetworkOpManagerCommonCfg, ARefusedGlobalConfigurationChangesNothing) {
    Common common;
    // Moved away from values that look like the defaults: a period of 1.0 is also what an accepted
    // answer with 1000 leaves, so only a different number can show that a refused one was applied.
    common.fps[1] = 2500;
    common.newFlag[1] = 9;
    const uint32_t saves = LocalSaveHelper::self->GetSaveCount();
    AnswerCommon(common, 3);
    // These are the starting values; an applied answer would have given 101 here and 90 for limit
    // 3.
    EXPECT_EQ(Player().GetActiveThreshold(), 100);
    EXPECT_EQ(Player().GetConfigLimit(3), 100u);
    EXPECT_EQ(Player().GetRebornMax(), 2u);
    EXPECT_TRUE(Player().GetRoleRevive().empty());
    EXPECT_FLOAT_EQ(GameConfig::self->GetFpsSamplePeriod(), 1.0f);
    EXPECT_EQ(Options().listVersions[1], 0u);
    // A refusal must not write the options file either, even though a list version in it differs.
    EXPECT_EQ(LocalSaveHelper::self->GetSaveCount(), saves);
}

TEST_F(NetworkOpManagerCommonCfg, ChangedListVersionsClearTheirSeenMarksAndSaveOnce) {
    // The answer's versions are those of the mounts, the roles and the pets; the seen marks are
    // kept roles, mounts, pets.
    const struct {
        const char* name;
        uint32_t versions[3];
        bool seen[3];
        uint32_t saves;
    } cases[] = {
        {"unchanged", {0, 0, 0}, {true, true, true}, 0},
        {"roles", {0, 7, 0}, {false, true, true}, 1},
        {"mounts and pets", {3, 7, 9}, {true, false, false}, 1},
        {"the same again", {3, 7, 9}, {true, true, true}, 0},
    };
    // The cases build on each other, since the kept versions last from one to the next. In the
    // third, the roles' 7 is already known and their mark stays; 3 and 9 are new and clear the
    // marks of mounts and pets, with one save for both. The fourth repeats it and changes nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int32_t page = 0; page < 3; ++page) {
            // Every mark is set again before each case, so a cleared one can come only from that
            // case's answer.
            LocalSaveHelper::self->SetPageSeen(page, true);
        }
        // Counted after the marks are set, so that a save made by setting them is not taken for
        // the answer's.
        const uint32_t saves = LocalSaveHelper::self->GetSaveCount();
        Common common;
        std::memcpy(common.newFlag, c.versions, sizeof(common.newFlag));
        AnswerCommon(common);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(Options().listVersions[i], c.versions[i]) << "version " << i;
            EXPECT_EQ(Options().pageSeen[i], c.seen[i]) << "page " << i;
        }
        EXPECT_EQ(LocalSaveHelper::self->GetSaveCount() - saves, c.saves);
    }
    // The save reached the options file.
    LocalSaveHelper::DestroyInstance();
    // A new helper holds nothing of the old one's memory, so the 9 and the cleared mark below must
    // come from the file.
    LocalSaveHelper::Create();
    ASSERT_TRUE(LocalSaveHelper::self->LoadLocalInfo());
    EXPECT_EQ(Options().listVersions[2], 9u);
    EXPECT_FALSE(Options().pageSeen[2]);
}

TEST_F(NetworkOpManagerCommonCfg, TheServersLoginRewardsReplaceTheShippedDaysTheyName) {
    HalvornGame::LoginRewardModel* model = ConfigCenter::self->GetLoginRewardModel();
    ASSERT_NE(model, nullptr);
    // The shipped table of the fixture: days 1 and 3.
    ASSERT_EQ(model->GetLoginRewardMap().size(), 2u);
    // Day 1 starts with a gift of type 19, which the answer below replaces with types 0 and 3.
    ASSERT_EQ(model->GetGiftMap().at(1).items.at(0).type, 19);

    // In a gift text, bars part the items, commas the type, ids and counts, and semicolons the
    // entries of a list. Day 1 thus holds type 0 with id 0 and count 100, then type 3 with 3001
    // once and 3002 twice.
    const std::string days = U32(2) + DailyReward(1, "0,0,100|3,3001;3002,1;2") + DailyReward(2, "1,0,5");
    Answer(
        "login rewards", [] { Manager().RequestLoginRewardList(); }, 5, 20, Reply(0, 5, days), 274);
    const auto& rewards = model->GetLoginRewardMap();
    // Day 1 is replaced, day 2 is new and day 3 stays as shipped, which makes three.
    ASSERT_EQ(rewards.size(), 3u);
    EXPECT_EQ(rewards.at(1).day, 1u);
    EXPECT_EQ(rewards.at(1).value2, 10u);
    EXPECT_EQ(rewards.at(1).giftText, "0,0,100|3,3001;3002,1;2");
    EXPECT_EQ(rewards.at(3).giftText, "2,0,30");
    const auto& gifts = model->GetGiftMap();
    ASSERT_EQ(gifts.at(1).items.size(), 2u);
    EXPECT_EQ(gifts.at(1).items[0].type, 0);
    EXPECT_EQ(gifts.at(1).items[0].subItems[0].count, 100);
    ASSERT_EQ(gifts.at(1).items[1].subItems.size(), 2u);
    EXPECT_EQ(gifts.at(1).items[1].subItems[1].id, 3002);
    EXPECT_EQ(gifts.at(1).items[1].subItems[1].count, 2);
    EXPECT_EQ(gifts.at(2).items[0].subItems[0].count, 5);
    EXPECT_EQ(gifts.at(3).items[0].type, 2);

    // A day given again replaces its record and its bag.
    Answer(
        "login rewards again", [] { Manager().RequestLoginRewardList(); }, 5, 20,
        Reply(0, 5, U32(1) + DailyReward(2, "2,0,7")), 274);
    // Still three days, and day 2 has one item: its bag was built anew, not added to, and its type
    // went from 1 to 2.
    EXPECT_EQ(model->GetLoginRewardMap().size(), 3u);
    ASSERT_EQ(model->GetGiftMap().at(2).items.size(), 1u);
    EXPECT_EQ(model->GetGiftMap().at(2).items[0].type, 2);
}

TEST_F(NetworkOpManagerCommonCfg, InformationReachesOnlyDescribedTypes) {
    HalvornGame::PlayerModel* roles = ConfigCenter::self->GetPlayerModel();
    HalvornGame::MountsModel* mounts = ConfigCenter::self->GetMountsModel();
    ASSERT_NE(roles, nullptr);
    ASSERT_NE(mounts, nullptr);
    // Checked here because the description is used without a test for null below.
    ASSERT_NE(roles->GetPlayerDesc(2), nullptr);
    // Types are compared as a byte: 0x105 is role 5.
    Answer(
        "role information", [] { Manager().UpdateRoleInfoConfig(); }, 6, 20,
        Reply(0, 6, Pairs({{2, 1}, {9, 1}, {0x105, 7}})), 275);
    EXPECT_EQ(roles->GetPlayerDesc(2)->flag, 1u);
    EXPECT_EQ(roles->GetPlayerDesc(5)->flag, 7u);
    // An entry for an undescribed role is dropped and creates no description.
    EXPECT_EQ(roles->GetPlayerDesc(9), nullptr);
    Answer(
        "mount information", [] { Manager().UpdateMountsInfoConfig(); }, 7, 20,
        Reply(0, 7, Pairs({{1, 3}, {2, 1}, {0x101, 4}})), 276);
    // The mounts' entries are maximum levels; a mount id is compared as a byte too.
    EXPECT_EQ(mounts->GetMountsDesc(1)->maxLevel, 4u);
    // Mount 1 is named twice, first as 1 with 3 and then as 0x101 with 4; the later entry wins.
    EXPECT_EQ(mounts->MaxLevel(1), 4u);
    // Type 2 is described as a role but not as a mount, so the mounts' answer must not create it.
    EXPECT_EQ(mounts->GetMountsDesc(2), nullptr);
    // The roles' flags are not the mounts'.
    EXPECT_EQ(roles->GetPlayerDesc(2)->flag, 1u);
}

TEST_F(NetworkOpManagerCommonCfg, WorldMatchTimesSetTheirCountsAndKeepTheTexts) {
    // A reference to the profile's own table, so the checks below see what the answers did to it.
    auto& table = Profile().GetPVPModel().GetTimeTable();
    // Slot 20 is there beforehand with texts the answer does not carry, which shows that it is
    // updated and not replaced.
    PvpTimeInfo shipped;
    shipped.slot = 20;
    shipped.openFlag = 0;
    std::strcpy(shipped.startText, "10:00");
    std::strcpy(shipped.endText, "10:30");
    shipped.baseCount = 1;
    table[20] = shipped;
    // Five words an entry: the slot, the open flag, the base count and the two shown counts.
    const std::string times = U32(2) + Words({20, 1, 200, 300, 400}) + Words({21, 0, 10, 20, 30});
    Answer(
        "world-match times", [] { Manager().RequestWorldPVPTimeConfig(); }, 10, 64, Reply(0, 10, times), 0);

    ASSERT_EQ(table.size(), 2u);
    const PvpTimeInfo& slot = table.at(20);
    EXPECT_EQ(slot.slot, 20u);
    EXPECT_EQ(slot.openFlag, 1u);
    EXPECT_STREQ(slot.startText, "10:00");
    EXPECT_STREQ(slot.endText, "10:30");
    EXPECT_EQ(slot.baseCount, 200u);
    EXPECT_EQ(slot.shownCount1, 300u);
    EXPECT_EQ(slot.shownCount2, 400u);
    // A slot the table did not have is created from the answer, and its texts stay empty.
    const PvpTimeInfo& created = table.at(21);
    EXPECT_EQ(created.slot, 21u);
    EXPECT_STREQ(created.startText, "");
    EXPECT_EQ(created.shownCount2, 30u);

    // A refusal is ignored, whatever its entries.
    Answer(
        "world-match times refused", [] { Manager().RequestWorldPVPTimeConfig(); }, 10, 64,
        Reply(1, 10, U32(1) + Words({22, 1, 1, 1, 1})), 0);
    // Slot 22 of the refused answer was not added.
    EXPECT_EQ(table.size(), 2u);
}

TEST_F(NetworkOpManagerCommonCfg, WorldMatchRewardsReplaceTheTableOnlyWhenGiven) {
    auto& rewards = Profile().GetPVPModel().GetRewardTable();
    rewards[1] = RewardRecord(1);
    Answer(
        "no rewards", [] { Manager().RequestWorldPVPRewardConfig(); }, 11, 16, Reply(0, 11, U32(0)), 0);
    // An accepted but empty answer leaves the table as it was.
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(rewards.at(1).value2, 2u);

    Answer(
        "two rewards", [] { Manager().RequestWorldPVPRewardConfig(); }, 11, 16,
        Reply(0, 11, U32(2) + RewardHex(3) + RewardHex(4)), 0);
    // The new records replace the table instead of joining it: 3 and 4 are in, 1 is gone.
    ASSERT_EQ(rewards.size(), 2u);
    EXPECT_EQ(rewards.count(1), 0u);
    EXPECT_EQ(rewards.at(4).value2, 8u);
}

TEST_F(NetworkOpManagerCommonCfg, AChangedWorldMatchConfigurationIsAskedForAgain) {
    // The notice comes unasked, so the manager must be listening before the peer sends it.
    Manager().AddNotifyObsevers();
    // One scripted reply serves both requests. It is the wrong kind for the rewards, which does
    // not matter here, since only the requests are checked.
    peer.SetReply(kCmdGetConfig, kReplyGetConfig, GameServerPeerCodec::FromHex(Reply(0, 10, U32(0))));
    const size_t before = CountOf(kCmdGetConfig);
    peer.Push(543, GameServerPeerCodec::FromHex(U32(0)));
    // The push must lead to two requests, counted from before it was sent.
    ASSERT_TRUE(RunUntil([&] { return CountOf(kCmdGetConfig) == before + 2; }));
    const auto frames = FramesOf(kCmdGetConfig);
    // The times are asked for first and the rewards second, each with its own page size.
    EXPECT_EQ(GameServerPeerCodec::Hex(frames[frames.size() - 2].body), Request(10, 64));
    EXPECT_EQ(GameServerPeerCodec::Hex(frames.back().body), Request(11, 16));
}

} // namespace

} // namespace NetworkOpManagerCommonCfgTestCases
