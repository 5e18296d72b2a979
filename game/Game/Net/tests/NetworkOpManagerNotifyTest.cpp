// The server's notifications: their registration, the attribute piles they carry into the profile,
// the events that follow, and the daily report's text. Notifications arrive as frames through the
// real connection, or as records handed to it the way it hands on an unpacked body.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AchievementModel.h"
#include "ConfigCenter.h"
#include "DailyTaskModel.h"
#include "Event.h"
#include "GUIManager.h"
#include "GameServerPeerCodec.h"
#include "LBSModel.h"
#include "NPCSSocketService.h"
#include "NetOpSession.h"
#include "NetworkOpManager.h"
#include "PkgCS.h"
#include "PointItemData.h"
#include "ProfileManager.h"
#include "RankData.h"
#include "RankModel.h"
#include "ShopModel.h"

namespace NetworkOpManagerNotifyTestCases {

namespace {

using HalvornGame::NetEventData;
using HalvornGame::NetworkOpManager;
using HalvornGame::NPCSSocketService;
using HalvornGame::PlayerData;
using HalvornGame::ProfileManager;
using testpeers::Bytes;
using testpeers::GameServerPeerCodec;

// Body bytes from u32 words, as the wire carries them.
Bytes Words(const std::vector<uint32_t>& words) {
    Bytes out;
    for (uint32_t word : words) {
        GameServerPeerCodec::PutU32(out, word);
    }
    return out;
}

// A pile as {type, {id, value}...}.
struct Pile {
    uint32_t type;
    std::vector<std::pair<uint32_t, uint32_t>> attributes;
};

std::unique_ptr<PkgCS::AttributeWarehouse> Warehouse(const std::vector<Pile>& piles) {
    auto warehouse = std::make_unique<PkgCS::AttributeWarehouse>();
    warehouse->construct();
    warehouse->count = static_cast<uint32_t>(piles.size());
    for (size_t i = 0; i < piles.size(); ++i) {
        PkgCS::AttributePile& pile = warehouse->piles[i];
        pile.type = piles[i].type;
        pile.count = static_cast<uint32_t>(piles[i].attributes.size());
        for (size_t j = 0; j < piles[i].attributes.size(); ++j) {
            pile.attributes[j].id = piles[i].attributes[j].first;
            pile.attributes[j].value = piles[i].attributes[j].second;
        }
    }
    return warehouse;
}

// A text into a record's fixed-capacity field.
template <size_t N> void Put(char (&field)[N], const char* text) {
    std::snprintf(field, N, "%s", text);
}

PkgCS::AttributePile OnePile(const Pile& pile) {
    return Warehouse({pile})->piles[0];
}

// The manager with its notification slots at the process's connection, a profile, and an entity
// manager whose one entity hears the events.
class NetworkOpManagerNotify : public netoptest::NetOpOffline {
protected:
    void SetUp() override {
        NetOpOffline::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        NetworkOpManager::self->AddNotifyObsevers();
        Values().clear();
        Inspector() = [](const Zudad::Event& event, const NetEventData& payload) {
            uint64_t value = 0;
            if (payload.data != nullptr) {
                if (event.mId == 411) {
                    value = *static_cast<const uint64_t*>(payload.data);
                } else if (event.mId == 398) {
                    value = *static_cast<const uint32_t*>(payload.data);
                } else if (event.mId == 223) {
                    value = static_cast<uint64_t>(*static_cast<const int32_t*>(payload.data));
                }
            }
            // The event joins Heards() right after: its value takes the same index.
            Values().resize(Heards().size());
            Values().push_back(value);
        };
    }

    // What the payload's data of the event heard at index pointed at, for the events that carry one.
    static uint64_t ValueOf(size_t index) {
        return Heards().at(index).hasData && index < Values().size() ? Values()[index] : 0;
    }

    // A notification frame (sequence 0) read by the connection.
    void Receive(uint32_t cmdId, const Bytes& body) {
        const Bytes frame = GameServerPeerCodec::Frame(cmdId, 0, "", body);
        NPCSSocketService::self->HandlePacket(frame.data(), static_cast<uint32_t>(frame.size()));
    }
    // A record handed on as the connection hands on an unpacked body.
    template <class Record> void Post(uint32_t cmdId, Record& record) {
        NPCSSocketService::self->PostNotification(cmdId, reinterpret_cast<uint8_t*>(&record),
                                                  static_cast<uint32_t>(sizeof(Record)));
    }
    void Notify(const std::vector<Pile>& piles) { Post(4, *Warehouse(piles)); }

    PlayerData& Player() { return ProfileManager::self->GetPlayerData(); }

private:
    static std::vector<uint64_t>& Values() {
        static std::vector<uint64_t> values;
        return values;
    }
};

TEST_F(NetworkOpManagerNotify, SlotsAreRegisteredInTheirOrder) {
    EXPECT_EQ(NetworkOpManager::NotificationOrder(),
              (std::vector<uint32_t>{318, 319, 303, 4, 2, 312, 313, 315, 317, 700, 679, 730, 711, 578, 579,
                                     536, 543}));
}

// One warehouse, one pile of type 20 holding attribute 0 (coins) = 1234, written by hand.
TEST_F(NetworkOpManagerNotify, CoinsNotificationFromTheWireSetsCoinsAndPosts313) {
    Receive(4, Words({0x00000001, 0x00000014, 0x00000001, 0x00000000, 0x000004D2}));
    EXPECT_EQ(Player().GetCoin(), 1234u);
    ASSERT_EQ(HeardIds(), (std::vector<int32_t>{313}));
    EXPECT_EQ(Heards()[0].result, 0);
}

TEST_F(NetworkOpManagerNotify, BasicPileTable) {
    // Role 0 is stored as role 1.
    for (int32_t type : {1, 4}) {
        HalvornGame::RoleData role;
        role.type = type;
        Player().SetRoleData(role);
    }
    Notify({{20, {{7, 0}}}});
    EXPECT_EQ(Player().GetCurrentRoleData().type, 1);
    Notify({{20, {{7, 4}}}});
    EXPECT_EQ(Player().GetCurrentRoleData().type, 4);

    // Only the first pile of type 20 and the first occurrence of an id count.
    Heards().clear();
    Notify({{20, {{0, 5}, {0, 6}}}, {20, {{0, 9}, {1, 3}}}});
    EXPECT_EQ(Player().GetCoin(), 5u);
    EXPECT_EQ(HeardIds(), (std::vector<int32_t>{313}));

    // Wings come only from the notification; a reply's attribute 2 is ignored.
    NetworkOpManager::self->UpdateLocalBasicProfile(OnePile({20, {{2, 8}}}), false);
    EXPECT_EQ(Player().GetSwing(), 0u);
    Notify({{20, {{2, 8}}}});
    EXPECT_EQ(Player().GetSwing(), 8u);
    Notify({{20, {{1, 2}}}});
    EXPECT_EQ(Player().GetSwing(), 8u);
    EXPECT_EQ(Player().GetCrystal(), 2u);
}

TEST_F(NetworkOpManagerNotify, UnlockFlagTurningOnIsNewOnlyAfterAFirstPile) {
    Notify({{20, {{44, 1}}}});
    EXPECT_FALSE(Player().IsUnlockFlagNew()) << "the first pile only tells the flag's state";
    Notify({{20, {{44, 0}}}});
    Notify({{20, {{44, 1}}}});
    EXPECT_TRUE(Player().IsUnlockFlagNew());

    // A first pile without the flag still counts as the first.
    NetworkOpManager::DestroyInstance();
    ProfileManager::DestroyInstance();
    ProfileManager::Create();
    NetworkOpManager::Create();
    NetworkOpManager::self->AddNotifyObsevers();
    Player().SetAdvanceModeUnlocked(false); // a fresh account counts as unlocked
    Notify({{20, {{0, 1}}}});
    Notify({{20, {{44, 1}}}});
    EXPECT_TRUE(Player().IsUnlockFlagNew());
}

TEST_F(NetworkOpManagerNotify, PetsAndBackgroundsAnnounceOnlyNewOnes) {
    const netoptest::PetCatalogue catalogue({3});
    Notify({{21, {{0, 77}, {2, 3}, {1, 5}, {3, 10}}}, {220, {{0, 6}, {1, 2}}}});
    ASSERT_EQ(HeardIds(), (std::vector<int32_t>{411, 398}));
    EXPECT_EQ(ValueOf(0), 77u);
    EXPECT_EQ(ValueOf(1), 6u);
    ASSERT_NE(Player().GetPetByID(77), nullptr);
    EXPECT_EQ(Player().GetPetByID(77)->petType, 3u);
    EXPECT_EQ(Player().GetPetByID(77)->state, 5u);

    // An owned pet takes only values 3 and 4; an owned background its value.
    Heards().clear();
    Notify({{21, {{0, 77}, {2, 9}, {4, 11}}}, {220, {{0, 6}, {1, 8}}}});
    EXPECT_TRUE(Heards().empty());
    EXPECT_EQ(Player().GetPetByID(77)->petType, 3u);
    EXPECT_EQ(Player().GetPetByID(77)->expireTime, 10u);
    EXPECT_EQ(Player().GetPetByID(77)->extraAttribute, 11u);
    EXPECT_EQ(Player().GetBGPByType(6)->expiry, 8u);
    EXPECT_EQ(Player().GetPets().size(), 1u);

    // A new pet of a type the catalogue lacks is announced but not kept.
    Heards().clear();
    Notify({{21, {{0, 78}, {2, 4}}}});
    EXPECT_EQ(HeardIds(), (std::vector<int32_t>{411}));
    EXPECT_EQ(Player().GetPetByID(78), nullptr);
}

TEST_F(NetworkOpManagerNotify, RoleAndMountPilesWriteTheirRecords) {
    // Role: 1 type, 2 level, 0 state, 4 expiry. Mount: 0 type, 1 level, 2 expiry; always active.
    Notify({{23, {{1, 3}, {2, 5}, {0, 1}, {4, 777}}}, {24, {{0, 2}, {1, 4}, {2, 888}}}});
    const HalvornGame::RoleData role = Player().GetRoleData(3);
    EXPECT_EQ(role.type, 3);
    EXPECT_EQ(role.level, 5u);
    EXPECT_EQ(role.state, 1u);
    EXPECT_EQ(role.expiry, 777u);
    const HalvornGame::MountsData mount = Player().GetMountsData(2);
    EXPECT_EQ(mount.type, 2);
    EXPECT_EQ(mount.level, 4u);
    EXPECT_EQ(mount.state, 1u);
    EXPECT_EQ(mount.expiry, 888u);
    // A later pile changes only what it carries.
    Player().SetMountsDataInactive(2);
    Notify({{23, {{1, 3}, {0, 0}}}, {24, {{0, 2}, {1, 6}}}});
    EXPECT_EQ(Player().GetRoleData(3).level, 5u);
    EXPECT_EQ(Player().GetRoleState(3), 0u);
    EXPECT_EQ(Player().GetMountsData(2).level, 6u);
    EXPECT_EQ(Player().GetMountsState(2), 1u);
    EXPECT_EQ(Player().GetMountsData(2).expiry, 0u);
}

TEST_F(NetworkOpManagerNotify, PointMallPilesAppendTheirSixWords) {
    // Piles 90 to 149: attribute 0 the item type, 1 to 5 the next five words, the item id in the
    // fifth word; absent attributes leave 0. Pile 150 is something else.
    Notify({{90, {{5, 15}, {0, 2}, {4, 5301}, {1, 11}}}, {149, {{0, 3}}}, {150, {{0, 4}, {4, 5302}}}});
    const std::vector<HalvornGame::PointItemData>& items = Player().GetPointItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].kind, 2u);
    EXPECT_EQ(std::vector<uint32_t>(std::begin(items[0].values), std::end(items[0].values)),
              (std::vector<uint32_t>{11, 0, 0, 5301, 15}));
    EXPECT_EQ(items[1].kind, 3u);
    EXPECT_EQ(std::vector<uint32_t>(std::begin(items[1].values), std::end(items[1].values)),
              (std::vector<uint32_t>{0, 0, 0, 0, 0}));
    EXPECT_EQ(Player().GetPointItemByID(5301), &items[0]);
    EXPECT_EQ(Player().GetPointItemByID(5302), nullptr);
    // Every pile is a new record, even one like an earlier one.
    Notify({{90, {{0, 2}, {4, 5301}}}});
    EXPECT_EQ(Player().GetPointItems().size(), 3u);
}

TEST_F(NetworkOpManagerNotify, ARankPageIsSortedAndPagedFromItsFirstPlayer) {
    auto page = std::make_unique<PkgCS::CSRankGetNtf>();
    page->construct();
    page->rankType = 0;
    page->status = 1;
    page->page.count = 3;
    const std::pair<const char*, uint32_t> players[] = {{"aaaa", 5}, {"bbbb", 9}, {"cccc", 7}};
    for (int i = 0; i < 3; ++i) {
        PkgCS::baseinfo& base = page->page.players[i].base;
        Put(base.openId, players[i].first);
        base.scores.count = 1;
        base.scores.scores[0].value1 = players[i].second;
    }
    Put(page->first.openId, "cccc");
    Post(312, *page);

    const HalvornGame::PageRank& list = ProfileManager::self->GetRankModel().GetPageRank(0);
    ASSERT_EQ(list.entries.size(), 3u);
    EXPECT_EQ(list.entries[0].openId, "bbbb");
    EXPECT_EQ(list.focusAccount, "cccc");
    EXPECT_EQ(list.pageStart, 1);
    EXPECT_EQ(list.pageCount, 2);
    EXPECT_EQ(list.entries[1].openId, "cccc");
    EXPECT_EQ(list.entries[1].rank, 30);
    EXPECT_EQ(list.entries[2].rank, 31);

    // The first page starts at the top whoever it names first: a better score is never left off
    // the first page, nor ranked below a worse one.
    page->status = 0;
    Post(312, *page);
    EXPECT_EQ(list.focusAccount, "cccc");
    EXPECT_EQ(list.pageStart, 0);
    EXPECT_EQ(list.pageCount, 3);
    EXPECT_EQ(list.entries[0].openId, "bbbb");
    EXPECT_EQ(list.entries[0].rank, 0);
    EXPECT_EQ(list.entries[1].rank, 1);
    EXPECT_EQ(list.entries[2].rank, 2);
}

TEST_F(NetworkOpManagerNotify, RankAndMatchNotificationsPostTheirEvents) {
    auto page = std::make_unique<PkgCS::CSRankGetNtf>();
    page->construct();
    page->rankType = 7; // clamped to the match list
    page->page.count = 1;
    Put(page->page.players[0].base.openId, "friend-1");
    Post(312, *page);
    page->status = -1;
    Post(312, *page);

    auto week = std::make_unique<PkgCS::CSRankRewardNotify>();
    week->construct();
    week->rankType = 1;
    week->hasPlace = 1;
    week->place = 2;
    week->rewardKind = 4;
    week->rewardItem = 7;
    Post(303, *week);
    week->announce = 1;
    Post(303, *week);

    auto nearby = std::make_unique<PkgCS::CSLBSRankGetNtf>();
    nearby->construct();
    nearby->page.count = 1;
    Put(nearby->page.players[0].base.openId, "near-1");
    Post(313, *nearby);
    auto gone = std::make_unique<PkgCS::CSFriendDeleteNtf>();
    gone->construct();
    gone->count = 1;
    Put(gone->openIds[0], "near-1");
    PkgCS::CSReloadNtf reload;
    reload.construct();

    auto match = std::make_unique<PkgCS::CSPvpMatchApplyNtf>();
    match->construct();
    match->matchId = 42;
    Put(match->rival.text1, "rival-id");
    Put(match->rival.text2, "Rival");
    Put(match->rival.text3, "http://127.0.0.1/head/7");
    Post(536, *match);
    match->result = 5;
    Post(536, *match);

    ASSERT_EQ(HeardIds(), (std::vector<int32_t>{223, 225, 226, 295, 302}));
    EXPECT_EQ(ValueOf(0), 2u);
    EXPECT_EQ(Heards()[4].result, 5);
    HalvornGame::RankModel& ranks = ProfileManager::self->GetRankModel();
    EXPECT_EQ(ranks.GetPageRank(2).entries.size(), 1u) << "the page with a negative status is ignored";
    const HalvornGame::WeekRankData& result = Player().GetWeekRank(1);
    EXPECT_EQ(result.rank, 10008u);
    EXPECT_EQ(result.count, 1u);
    EXPECT_EQ(result.state, 3u);
    EXPECT_TRUE(result.received);
    EXPECT_TRUE(ProfileManager::self->IsShowWeekRank());
    EXPECT_EQ(ProfileManager::self->GetLBSModel().GetLBSRankInfo(false).size(), 1u);
    EXPECT_EQ(ProfileManager::self->GetGameData().match.challengeId, 42u);
    EXPECT_EQ(Player().GetWorldMatchRival().nickname, "Rival");
    // Off Wi-Fi (no link here), the small size of the login platform.
    EXPECT_EQ(Player().GetWorldMatchRival().logoUrl, "http://127.0.0.1/head/7/40");

    Heards().clear();
    Post(315, *gone);
    EXPECT_TRUE(ProfileManager::self->GetLBSModel().GetLBSRankInfo(false).empty());
    Post(317, reload);
    EXPECT_EQ(HeardIds(), (std::vector<int32_t>{226, 226}));
}

// The nearby pushes from the wire, written by hand: 315 is {i32 count, then each open id as a u32
// byte count and the text with its NUL}, 317 one u32. 315 removes the first entry of each id (the
// gender view follows a filter in force), 317 empties both lists; each posts 226.
TEST_F(NetworkOpManagerNotify, NearbyPushesRemovePlayersAndReloadTheList) {
    struct Config {
        Config() { Zudad::Singleton<HalvornGame::GameConfig>::Create(); }
        ~Config() { Zudad::Singleton<HalvornGame::GameConfig>::DestroyInstance(); }
    } config;
    const struct Case {
        const char* name;
        int32_t filter;
        std::vector<std::pair<const char*, uint32_t>> players; // open id, gender
        uint32_t cmd;
        const char* hex;
        std::vector<std::string> left;
        std::vector<std::string> genderView;
    } cases[] = {
        // clang-format off
        {"one id", 0, {{"aa", 1}, {"bb", 2}, {"cc", 2}}, 315, "00000001" "00000003" "626200", {"aa", "cc"}, {}},
        {"only the first of a repeated id", 0, {{"aa", 1}, {"aa", 1}, {"bb", 2}}, 315,
         "00000001" "00000003" "616100", {"aa", "bb"}, {}},
        {"an id twice removes both", 0, {{"aa", 1}, {"aa", 1}, {"bb", 2}}, 315,
         "00000002" "00000003" "616100" "00000003" "616100", {"bb"}, {}},
        {"an unknown id", 0, {{"aa", 1}, {"bb", 2}}, 315, "00000001" "00000003" "7a7a00", {"aa", "bb"}, {}},
        {"no ids", 0, {{"aa", 1}}, 315, "00000000", {"aa"}, {}},
        {"the female view follows", 2, {{"aa", 1}, {"bb", 2}, {"cc", 2}}, 315,
         "00000001" "00000003" "626200", {"aa", "cc"}, {"cc"}},
        {"reload empties both", 2, {{"aa", 1}, {"bb", 2}}, 317, "00000000", {}, {}},
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HalvornGame::GameConfig::self->SetNearbyRankFilter(c.filter);
        HalvornGame::LBSModel& model = ProfileManager::self->GetLBSModel();
        model.ClearLBSRankInfo();
        for (const auto& [openId, gender] : c.players) {
            HalvornGame::RankData entry;
            entry.openId = openId;
            entry.gender = gender;
            model.GetLBSRankInfo(false).push_back(entry);
        }
        if (c.filter != 0) {
            model.RefreshGenderRank(static_cast<uint32_t>(c.filter));
        }
        Heards().clear();
        Receive(c.cmd, GameServerPeerCodec::FromHex(c.hex));
        std::vector<std::string> left, view;
        for (const HalvornGame::RankData& entry : model.GetLBSRankInfo(false)) {
            left.push_back(entry.openId);
        }
        for (const HalvornGame::RankData& entry : model.GetLBSRankInfo(true)) {
            view.push_back(entry.openId);
        }
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(view, c.genderView);
        EXPECT_EQ(HeardIds(), (std::vector<int32_t>{226}));
    }
}

TEST_F(NetworkOpManagerNotify, RewardKinds) {
    struct Case {
        uint32_t kind;
        uint32_t code;
        uint32_t count;
    };
    for (const Case& c : {Case{0, 10000, 5}, Case{1, 9999, 5}, Case{2, 7, 5}, Case{3, 7, 1},
                          Case{4, 10008, 1}, Case{5, 0, 0}}) {
        uint32_t code = 99;
        uint32_t count = 99;
        NetworkOpManager::GetRewardByKind(c.kind, 7, 5, code, count);
        EXPECT_EQ(code, c.code) << "kind " << c.kind;
        EXPECT_EQ(count, c.count) << "kind " << c.kind;
    }
}

// The server clock the activity windows are judged by.
int64_t ShopNotifyClock() {
    return 5000;
}

TEST_F(NetworkOpManagerNotify, ActivitiesGoToTheShopAndEachNotificationReplacesTheLast) {
    struct Config {
        Config() {
            Zudad::Singleton<HalvornGame::ConfigCenter>::Create();
            HalvornGame::ConfigCenter::self->Init();
            Zudad::GUIManager::Create();
        }
        ~Config() {
            Zudad::GUIManager::DestroyInstance();
            Zudad::Singleton<HalvornGame::ConfigCenter>::DestroyInstance();
        }
    } config;
    HalvornGame::ShopModel& shop = *HalvornGame::ConfigCenter::self->GetShopModel();
    NPCSSocketService::self->SetLocalClock(&ShopNotifyClock);
    const int64_t now = NPCSSocketService::self->GetServerTime();

    auto activities = std::make_unique<PkgCS::CSActivityNtf>();
    activities->construct();
    activities->count = 3;
    auto window = [&](int i, uint64_t id, int32_t type) -> PkgCS::ActivityData& {
        activities->activities[i].value1 = id;
        activities->activities[i].value2 = static_cast<uint64_t>(now - 10);
        activities->activities[i].value3 = static_cast<uint64_t>(now + 10);
        activities->activities[i].data.type = type;
        return activities->activities[i].data;
    };
    PkgCS::ShopItemDiscount& sale = window(0, 41, 4).activity.mShopItemDiscount;
    sale.count = 1;
    sale.items[0] = {3002, 80};
    PkgCS::ShopPackInfo& box = window(1, 42, 7).activity.mShopPackInfo;
    box.value1 = 10001;
    box.count = 1;
    box.items[0] = {3001, 2};
    window(2, 43, 1).activity.mU32 = 9;

    Post(730, *activities);
    EXPECT_EQ(shop.GetActivityTimes().size(), 3u);
    uint64_t activity = 0;
    EXPECT_EQ(shop.GetItemDiscount(3002, activity), 80u);
    EXPECT_EQ(activity, 41u);
    ASSERT_NE(shop.GetCommodityBoxInfo(10001), nullptr);
    EXPECT_EQ(shop.GetValidCommodityBoxVec().size(), 1u);
    EXPECT_EQ(Zudad::GUIManager::self->GetEventCount(), 1u);

    activities->count = 0;
    Post(730, *activities);
    EXPECT_TRUE(shop.GetActivityTimes().empty());
    EXPECT_TRUE(shop.GetSales().empty());
    EXPECT_EQ(shop.GetCommodityBoxInfo(10001), nullptr);
    EXPECT_EQ(Zudad::GUIManager::self->GetEventCount(), 2u); // the pages redraw either way
}

// The server's template is searched for its markers, never used as a format.
TEST_F(NetworkOpManagerNotify, DailyReportTemplateCases) {
    struct Case {
        std::string text;
        uint32_t second;
        uint32_t third;
        std::string expected;
    };
    const std::string longText(300, 'x');
    const std::vector<Case> cases = {
        {"a%db%bc", 12, 345, "a12b3.45c"},
        {"%s%n%x%d", 12, 345, "%s%n%x12"},
        {"no marker %b %s", 12, 345, "no marker %b %s"},
        {"%b then %d and %b and %b", 1, 5, "%b then 1 and 0.05 and %b"},
        {"%d%s", 4294967295u, 0, "-1%s"},
        {longText + "%d", 7, 0, longText.substr(0, 255)},
        {"%d" + longText + "%b", 7, 100, "7" + longText.substr(0, 255)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NetworkOpManager::FormatDailyReportText(c.text, c.second, c.third), c.expected) << c.text;
    }
}

TEST_F(NetworkOpManagerNotify, DailyReportNotificationBuildsItsLines) {
    auto report = std::make_unique<PkgCS::CSDailyAchievementNtf>();
    report->construct();
    report->count = 2;
    report->infos[0].value1 = 1;
    Put(report->infos[0].detail.nickName, "Ann");
    Put(report->infos[0].text, "ran %d m, %b%%");
    report->infos[0].elem.value2 = 12;
    report->infos[0].elem.value3 = 345;
    Put(report->infos[1].text, "plain %n");
    Player().GetReportInfo().shown = true;
    Post(711, *report);

    const std::vector<HalvornGame::ReportElement>& lines = Player().GetReportInfo().elements;
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_EQ(lines[0].texts.size(), 2u);
    EXPECT_EQ(lines[0].texts[0].fontDraw, HalvornGame::TextElement::NICK_NAME_FONT_DRAW);
    EXPECT_EQ(lines[0].texts[1].fontDraw, HalvornGame::TextElement::CONTEXT_FONT_DRAW);
    EXPECT_EQ(lines[0].texts[0].text, "Ann");
    EXPECT_EQ(lines[0].texts[1].text, "ran 12 m, 3.45%%");
    ASSERT_EQ(lines[1].texts.size(), 1u);
    EXPECT_EQ(lines[1].texts[0].text, "plain %n");
    EXPECT_FALSE(Player().GetReportInfo().shown);
    EXPECT_TRUE(Heards().empty());

    // A report without items is a new report too: the old one goes.
    Player().GetReportInfo().shown = true;
    report->construct();
    Post(711, *report);
    EXPECT_TRUE(Player().GetReportInfo().elements.empty());
    EXPECT_FALSE(Player().GetReportInfo().shown);
}

// Today's daily tasks from piles 51-60 (id 0 the task, 1 the status, 3 the progress) and the reward
// list of pile 61 (ids 1..n).
TEST_F(NetworkOpManagerNotify, DailyTaskPilesFillTodaysTasks) {
    struct Center {
        Center() {
            Zudad::Singleton<HalvornGame::ConfigCenter>::Create();
            HalvornGame::ConfigCenter::self->Init();
        }
        ~Center() { Zudad::Singleton<HalvornGame::ConfigCenter>::DestroyInstance(); }
    } center;
    HalvornGame::DailyTaskModel& model = *HalvornGame::ConfigCenter::self->GetDailyTaskModel();
    const auto& tasks = model.GetTodayTasks();

    // Pile 54 repeats pile type 51: the first of a type counts. Pile 53 has no task id, pile 55 task 0.
    Notify({{61, {{2, 20}, {1, 10}}},
            {51, {{0, 101}, {1, 1}, {3, 2}}},
            {52, {{0, 102}, {3, 4}}},
            {51, {{0, 109}, {1, 1}}},
            {53, {{1, 2}, {3, 3}}},
            {55, {{0, 0}, {1, 2}}},
            {56, {{0, 103}, {1, 2}, {3, 5}, {0, 108}}}});
    EXPECT_TRUE(Heards().empty());
    ASSERT_EQ(tasks.size(), 3u);
    struct Case {
        uint32_t id;
        uint32_t reward;
        uint32_t progress;
        uint32_t status;
    } first[] = {{101, 10, 2, 1}, {102, 20, 4, 0}, {103, 20, 5, 2}};
    for (const Case& c : first) {
        ASSERT_EQ(tasks.count(c.id), 1u) << c.id;
        EXPECT_EQ(tasks.at(c.id).taskId, c.id);
        EXPECT_EQ(tasks.at(c.id).reward, c.reward) << c.id;
        EXPECT_EQ(tasks.at(c.id).progress, c.progress) << c.id;
        EXPECT_EQ(tasks.at(c.id).status, c.status) << c.id;
    }

    // Known tasks take the new status (0 when absent) and keep their progress unless a new one
    // comes; each posts 10/312. A new task without a reward list gets 0.
    Notify({{51, {{0, 101}, {1, 3}}}, {52, {{0, 102}, {3, 7}}}, {57, {{0, 104}, {3, 1}}}});
    EXPECT_EQ(HeardIds(), (std::vector<int32_t>{312, 312}));
    EXPECT_EQ(tasks.at(101).progress, 2u);
    EXPECT_EQ(tasks.at(101).status, 3u);
    EXPECT_EQ(tasks.at(101).reward, 10u);
    EXPECT_EQ(tasks.at(102).progress, 7u);
    EXPECT_EQ(tasks.at(102).status, 0u);
    EXPECT_EQ(tasks.at(104).reward, 0u);

    // After a new login the list starts again: tasks left out are gone, and the reward of the
    // second new task is the list's last when the list is shorter.
    Heards().clear();
    model.SetClearFlag(true);
    Notify({{61, {{1, 30}}}, {58, {{0, 105}}}, {59, {{0, 106}}}});
    EXPECT_TRUE(Heards().empty());
    EXPECT_FALSE(model.GetClearFlag());
    ASSERT_EQ(tasks.size(), 2u);
    EXPECT_EQ(tasks.at(105).reward, 30u);
    EXPECT_EQ(tasks.at(106).reward, 30u);

    // A pile past 60 is no task.
    Notify({{62, {{0, 107}}}});
    EXPECT_EQ(tasks.count(107), 0u);
}

void SetAchieveEntry(PkgCS::AchievementData& entry, uint32_t id, uint32_t kind, uint32_t value, uint32_t level,
                     uint32_t hidden) {
    entry.value1 = id;
    entry.value2 = kind;
    entry.value3 = value;
    entry.value4 = level;
    entry.value5 = hidden;
}

TEST_F(NetworkOpManagerNotify, AchievementNotificationUpdatesTheOwnAchievementsAndAnnouncesRises) {
    HalvornGame::AchievementModel& model = ProfileManager::self->GetAchievementModel();
    const std::string me = ProfileManager::self->GetAccountId();
    auto notify = std::make_unique<PkgCS::Achievement>();
    notify->construct();
    notify->count = 1;
    SetAchieveEntry(notify->items[0], 5, 1, 10, 2, 0);
    // Before the own achievements arrived there is nothing to update.
    Post(700, *notify);
    EXPECT_EQ(model.GetAchievementData(me), nullptr);

    HalvornGame::AchievementData& own = model.AddAchievementData(me);
    own[1] = {1, 1, 10, 1, false}; // announced kind
    own[2] = {2, 2, 10, 1, false}; // another kind
    own[3] = {3, 1, 10, 2, false};
    notify->count = 4;
    // id, kind, value, level, hidden flag
    SetAchieveEntry(notify->items[0], 1, 1, 50, 2, 0); // a rise of kind 1: announced
    SetAchieveEntry(notify->items[1], 2, 2, 50, 2, 7); // a rise of another kind: not announced
    SetAchieveEntry(notify->items[2], 3, 1, 60, 2, 0); // no rise
    SetAchieveEntry(notify->items[3], 9, 1, 1, 1, 0);  // new: inserted, not announced
    Post(700, *notify);

    ASSERT_EQ(own.size(), 4u);
    EXPECT_EQ(own.at(1).value, 50u);
    EXPECT_EQ(own.at(1).level, 2);
    EXPECT_TRUE(own.at(2).hidden);
    EXPECT_EQ(own.at(2).kind, 2u);
    EXPECT_EQ(own.at(3).value, 60u);
    EXPECT_EQ(own.at(9).value, 1u);
    ASSERT_EQ(model.GetNewAchieveVec().size(), 1u);
    EXPECT_EQ(model.GetNewAchieveVec()[0].id, 1);
    EXPECT_EQ(model.GetNewAchieveVec()[0].value, 50u);
}

// One warehouse holding one pile of type 70, written by hand: attribute id, then value, for ids 0
// to 7 in turn. The run data keeps the reward kind (id 7) first, then ids 0 to 6.
TEST_F(NetworkOpManagerNotify, ThiefPileFromTheWireEnablesTheThiefWithItsSettings) {
    HalvornGame::GameData& run = ProfileManager::self->GetGameData();
    ASSERT_FALSE(run.thiefRun) << "no thief until the server asks for one";
    run.thiefCaught = true;
    run.thiefCatchValue = 77;
    Receive(4, Words({0x00000001, 0x00000046, 0x00000008, // one pile: type 70, 8 attributes
                      0x00000000, 0x0000003C,             // 0: appearance distance 60 m
                      0x00000001, 0x00000064,             // 1: slowdown 100 px/s
                      0x00000002, 0x000000C8,             // 2: sprint bonus 200 px/s
                      0x00000003, 0x00000001,             // 3: one sprint attempt
                      0x00000004, 0x00000064,             // 4: chance 100 %
                      0x00000005, 0x00000004,             // 5: amount 4
                      0x00000006, 0x00000001,             // 6: spit rule 1
                      0x00000007, 0x00000002}));          // 7: reward kind 2 (diamonds)
    EXPECT_TRUE(run.thiefRun);
    EXPECT_FALSE(run.thiefCaught);
    EXPECT_EQ(run.thiefCatchValue, 0u);
    EXPECT_EQ(std::vector<uint32_t>(std::begin(run.thiefParams), std::end(run.thiefParams)),
              (std::vector<uint32_t>{2, 60, 100, 200, 1, 100, 4, 1}));

    // The next thief pile replaces every setting: the ones it leaves out are 0.
    Notify({{70, {{0, 30}}}});
    EXPECT_TRUE(run.thiefRun);
    EXPECT_EQ(std::vector<uint32_t>(std::begin(run.thiefParams), std::end(run.thiefParams)),
              (std::vector<uint32_t>{0, 30, 0, 0, 0, 0, 0, 0}));

    // A notification without a thief pile leaves the thief alone.
    Notify({{20, {{0, 5}}}});
    EXPECT_TRUE(run.thiefRun);
    EXPECT_EQ(run.thiefParams[1], 30u);
}

} // namespace

} // namespace NetworkOpManagerNotifyTestCases
