// The cached configuration sets as the game server sees them: the request bytes with and without a
// stored MD5, pages gathered until the last one, failures and empty pages on the way, answers of
// *unchanged*, a damaged cache, and a first pass of all six sets. The cache's own behaviour (its
// files and list) is tested with NetConfigManager.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "../../../Config/tests/GameTables.h"
#include "ConfigCenter.h"
#include "GameConfig.h"
#include "GameServerPeerCodec.h"
#include "GameServerPeerConfig.h"
#include "MountsModel.h"
#include "NetConfigManager.h"
#include "NetOpSession.h"
#include "NetworkOpManager.h"
#include "PetData.h"
#include "PetModel.h"
#include "PlayerData.h"
#include "PlayerModel.h"
#include "ProfileManager.h"
#include "ResourceUpdateServiceCTS.h"
#include "ShopModel.h"
#include "SormTableFormat.h"
#include "TestSupport.h"

namespace NetworkOpManagerConfigTestCases {

namespace {

using HalvornGame::ConfigCenter;
using HalvornGame::GameConfig;
using HalvornGame::NetConfigManager;
using HalvornGame::PlayerUpgradeInfo;
using netoptest::I32;
using netoptest::OpCase;
using netoptest::Str;
using netoptest::U32;
using testpeers::GameServerPeerConfig;
using testpeers::PeerConfigFault;
using testpeers::PeerConfigSet;

constexpr uint32_t kCmd = 126;
constexpr uint32_t kReply = 127;
constexpr int32_t kShopEvent = 266;
constexpr int32_t kRoleLevelEvent = 268;
constexpr int32_t kPetEvent = 269;
constexpr int32_t kMountLevelEvent = 273;

// A role or mount description: the type and its highest level.
std::string Desc(uint8_t type, uint8_t maxLevel) {
    std::string r(HalvornGame::PlayerDesc::kRecordSize, '\0');
    r[0] = static_cast<char>(type);
    gametables::PutText(r, 1, "Runner", 202);
    r[203] = static_cast<char>(maxLevel);
    return r;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An answer of *unchanged*: result 1, the last page, the kind and its empty list.
std::string UnchangedHex(uint32_t kind) {
    return I32(1) + U32(1) + U32(kind) + U32(0) + Str("");
}

// A level record of a reply: the type, nine values, and its text.
testpeers::PeerLevelEffect Level(uint32_t type, uint32_t value) {
    testpeers::PeerLevelEffect level;
    level.values = {type,      value,     value + 1, value + 2, value + 3,
                    value + 4, value + 5, value + 6, value + 7, value + 8};
    return level;
}

// A role's level record as the model stores it, in its 37 bytes; empty for none.
std::string RoleLevelBytes(const PlayerUpgradeInfo* info) {
    if (info == nullptr) {
        return std::string();
    }
    uint8_t bytes[PlayerUpgradeInfo::kRecordSize];
    HalvornGame::PlayerModel::EncodeUpgradeInfo(*info, bytes);
    return std::string(reinterpret_cast<const char*>(bytes), sizeof(bytes));
}

// A mount's level record in the same 37 bytes, field by field; empty for none.
std::string MountLevelBytes(const HalvornGame::MountsUpgradeInfo* info) {
    if (info == nullptr) {
        return std::string();
    }
    std::string bytes(HalvornGame::MountsUpgradeInfo::kRecordSize, '\0');
    bytes[0] = static_cast<char>(info->level);
    size_t at = 1;
    for (float value : {info->magnetAddition, info->ladderAddition, info->thirdAddition,
                        info->invincibleAddition, info->sprintAddition, info->scoreAddition,
                        info->coinAddition, info->eighthAddition}) {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof(bits));
        gametables::PutU32(bytes, at, bits);
        at += 4;
    }
    gametables::PutU32(bytes, at, info->lastValue);
    return bytes;
}

// The second value of a level record (the first after the type).
uint32_t SecondValue(const std::string& bytes) {
    return bytes.size() < 5 ? 0
                            : static_cast<uint32_t>(HalvornGame::SormTable::GetLE32(
                                  reinterpret_cast<const uint8_t*>(bytes.data()) + 1));
}

// One generation of the server's sets: shop items and role levels over three pages each, their
// texts and values marked with tag.
PeerConfigSet Generation(uint32_t tag) {
    PeerConfigSet set;
    for (uint32_t i = 0; i < 45; ++i) {
        set.shopItems.push_back(GameServerPeerConfig::ShopItem(i));
        set.shopItems.back().value2 = tag;
    }
    for (uint32_t type = 1; type <= 170; ++type) {
        set.roleLevels.push_back(Level(type, tag));
    }
    for (uint32_t kind : {1u, 2u}) {
        set.md5[kind] = std::string(31, static_cast<char>('0' + tag)) + std::to_string(kind);
    }
    return set;
}

class NetworkOpConfigTest : public netoptest::NetOpSession {
protected:
    void SetUp() override {
        tables.Write("PlayerDesc.bin", gametables::Table({Desc(1, 3), Desc(2, 5)}, 204));
        tables.Write("MountsDesc.bin", gametables::Table({Desc(1, 2)}, 204));
        Zudad::Singleton<GameConfig>::Create();
        StartConfig();
        NetOpSession::SetUp();
    }
    void TearDown() override {
        NetOpSession::TearDown();
        Zudad::Singleton<ConfigCenter>::DestroyInstance();
        Zudad::Singleton<GameConfig>::DestroyInstance();
    }

    // A start of the configuration centre: the cache is read afresh.
    static void StartConfig() {
        if (ConfigCenter::self != nullptr) {
            Zudad::Singleton<ConfigCenter>::DestroyInstance();
        }
        Zudad::Singleton<ConfigCenter>::Create();
        ConfigCenter::self->PreInit();
        ConfigCenter::self->Init();
    }
    static NetConfigManager& Cache() { return *ConfigCenter::self->GetNetConfigManager(); }
    static HalvornGame::ShopModel& Shop() { return *ConfigCenter::self->GetShopModel(); }
    static HalvornGame::PlayerModel& Roles() { return *ConfigCenter::self->GetPlayerModel(); }
    static HalvornGame::MountsModel& Mounts() { return *ConfigCenter::self->GetMountsModel(); }
    static HalvornGame::PlayerData& Player() { return Profile().GetPlayerData(); }
    std::string Folder() const { return tables.Files().Home().Path() + "/Library/Caches/NetConfig/"; }

    // The starts of the configuration requests of kind, in order.
    std::vector<uint32_t> Starts(uint32_t kind) const {
        std::vector<uint32_t> starts;
        for (const auto& frame : FramesOf(kCmd)) {
            testpeers::PeerConfigRequest request;
            if (testpeers::GameServerPeerCodec::ReadConfigRequest(frame.body, request) &&
                request.kind == kind) {
                starts.push_back(request.start);
            }
        }
        return starts;
    }
    // Runs until the cache has counted answers answers of this pass.
    bool RunUntilAnswered(uint16_t answers) {
        return RunUntil([&] { return Cache().GetDoneCount() >= answers; });
    }
    // Sends a request and waits for its kind to end at the cache.
    void Pass(const std::function<void()>& call) {
        const uint16_t before = Cache().GetDoneCount();
        call();
        ASSERT_TRUE(RunUntilAnswered(static_cast<uint16_t>(before + 1)));
    }

    gametables::TableSandbox tables;
};

// The request names the kind, the first record, the page size and the stored MD5 (a text: its
// length with the NUL, then the text and the NUL; 17 bytes when empty).
TEST_F(NetworkOpConfigTest, EachCachedKindAsksFromRecordZeroWithItsPageSize) {
    const std::string none = Str("");
    const OpCase cases[] = {
        {"role levels", [] { Manager().RequestRoleLevelList(); }, kCmd,
         "00000002"
         "00000000"
         "00000050"
         "00000001"
         "00",
         kReply, UnchangedHex(2), kRoleLevelEvent, 0, ""},
        {"shop items", [] { Manager().UpdateShopItems(); }, kCmd, U32(1) + U32(0) + U32(20) + none, kReply,
         UnchangedHex(1), kShopEvent, 0, ""},
        {"pets", [] { Manager().UpdatePetItems(); }, kCmd, U32(3) + U32(0) + U32(20) + none, kReply,
         UnchangedHex(3), kPetEvent, 0, ""},
        {"mount levels", [] { Manager().RequestMountLevelList(); }, kCmd, U32(4) + U32(0) + U32(80) + none,
         kReply, UnchangedHex(4), kMountLevelEvent, 0, ""},
        {"role parameters", [] { Manager().RequestRoleParamsList(); }, kCmd,
         U32(8) + U32(0) + U32(256) + none, kReply, UnchangedHex(8), 0, 0, ""},
        {"mount parameters", [] { Manager().RequestMountsParamsList(); }, kCmd,
         U32(9) + U32(0) + U32(256) + none, kReply, UnchangedHex(9), 0, 0, ""},
        {"a refusal", [] { Manager().RequestMountLevelList(); }, kCmd, U32(4) + U32(0) + U32(80) + none,
         kReply, I32(7) + U32(1) + U32(4) + U32(0) + none, kMountLevelEvent, 7, "server error!"},
        {"an answer for another kind", [] { Manager().UpdatePetItems(); }, kCmd,
         U32(3) + U32(0) + U32(20) + none, kReply, I32(0) + U32(1) + U32(1) + U32(0) + none, kPetEvent, -1,
         "server error!"},
    };
    for (const OpCase& c : cases) {
        Exchange(c);
    }
    EXPECT_EQ(LastBodyHex(kCmd).size(), 2u * 17u);
}

TEST_F(NetworkOpConfigTest, ARequestNamesTheStoredMD5AndUnchangedKeepsTheSet) {
    PeerConfigSet set;
    set.shopItems = {GameServerPeerConfig::ShopItem(0), GameServerPeerConfig::ShopItem(1)};
    set.md5[1] = GameServerPeerConfig::DemoMd5(1);
    peer.SetConfig(set);
    Pass([] { Manager().UpdateShopItems(); });
    ASSERT_EQ(Cache().GetConfigMD5Str(NetConfigManager::SHOP_INFO).size(), 32u);
    Exchange({"stored md5", [] { Manager().UpdateShopItems(); }, kCmd,
              U32(1) + U32(0) + U32(20) + Str(GameServerPeerConfig::DemoMd5(1)), kReply, UnchangedHex(1),
              kShopEvent, 0, ""});
    EXPECT_EQ(Shop().GetItemCount(), 2u);
    EXPECT_EQ(Cache().GetConfigMD5Str(NetConfigManager::SHOP_INFO), GameServerPeerConfig::DemoMd5(1));
}

// A level record {type, values 2 to 10} becomes the model's 37 bytes: the type, then the values
// little-endian. A type given twice keeps its first record; type 1 is the default record.
TEST_F(NetworkOpConfigTest, LevelRecordsBecomeTheModelsPackedRecords) {
    const std::string records = U32(1) + U32(0x11) + U32(0x12) + U32(0x13) + U32(0x14) + U32(0x15) +
                                U32(0x16) + U32(0x17) + U32(0x18) + U32(0x19) + Str("one") + // type 1
                                U32(1) + U32(0x99) + std::string(8 * 8, '0') + Str("again") + U32(0x104) +
                                U32(0x21) + std::string(8 * 8, '0') + Str("four"); // type 4 in a byte
    const uint8_t expected[PlayerUpgradeInfo::kRecordSize] = {
        1, 0x11, 0,    0, 0, 0x12, 0,    0, 0, 0x13, 0,    0, 0, 0x14, 0,    0, 0, 0x15, 0,
        0, 0,    0x16, 0, 0, 0,    0x17, 0, 0, 0,    0x18, 0, 0, 0,    0x19, 0, 0, 0};
    const struct {
        const char* name;
        std::function<void()> call;
        uint32_t kind;
        int32_t eventId;
        std::function<std::string(uint32_t)> record;
        std::function<bool()> defaultIsLevelOne;
    } cases[] = {
        {"roles", [] { Manager().RequestRoleLevelList(); }, 2, kRoleLevelEvent,
         [](uint32_t type) { return RoleLevelBytes(Roles().GetPlayerUpgradeInfo(type)); },
         [] { return Roles().GetRoleLVInfo() == Roles().GetPlayerUpgradeInfo(1); }},
        {"mounts", [] { Manager().RequestMountLevelList(); }, 4, kMountLevelEvent,
         [](uint32_t type) { return MountLevelBytes(Mounts().GetMountsUpgradeInfo(type)); },
         [] { return Mounts().GetMountsLVInfo() == Mounts().GetMountsUpgradeInfo(1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Exchange({c.name, c.call, kCmd, U32(c.kind) + U32(0) + U32(80) + Str(""), kReply,
                  I32(0) + U32(1) + U32(c.kind) + U32(3) + records + Str("md5"), c.eventId, 0, ""});
        ASSERT_EQ(c.record(1).size(), sizeof(expected));
        EXPECT_EQ(0, std::memcmp(c.record(1).data(), expected, sizeof(expected)));
        EXPECT_TRUE(c.defaultIsLevelOne());
        EXPECT_EQ(SecondValue(c.record(4)), 0x21u);
        EXPECT_EQ(Cache().GetConfigMD5Str(c.kind == 2 ? NetConfigManager::ROLE_UPGRADE_INFO
                                                      : NetConfigManager::MOUNT_UPGRADE_INFO),
                  "md5");
    }
}

// A level list whose figures are whole numbers where the records hold floats (1 reads as
// 1.4013e-45) is kept as sent, with one line naming how many records are odd; float figures and
// zeros pass without one.
TEST_F(NetworkOpConfigTest, LevelFiguresThatAreNoFloatsAreLogged) {
    const std::string fiveSeconds = U32(0x40A00000u); // 5.0
    const struct {
        const char* name;
        std::string records;
        const char* line; // null: no line
    } cases[] = {
        {"whole numbers",
         U32(1) + U32(1) + U32(500) + std::string(6 * 8, '0') + U32(1) + Str("a") + U32(2) + fiveSeconds +
             std::string(7 * 8, '0') + U32(2) + Str("b"),
         "1 of the 2 role level records carry figures that are not floats (the first: level 1)"},
        {"floats and zeros", U32(1) + fiveSeconds + std::string(7 * 8, '0') + U32(1) + Str("a"), nullptr},
    };
    std::string storedMd5; // the request names the MD5 of the list before
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::LogCapture log;
        const uint32_t count = c.line != nullptr ? 2 : 1;
        const std::string asked = storedMd5;
        storedMd5 = "md5";
        Exchange({c.name, [] { Manager().RequestRoleLevelList(); }, kCmd,
                  U32(2) + U32(0) + U32(80) + Str(asked), kReply,
                  I32(0) + U32(1) + U32(2) + U32(count) + c.records + Str("md5"), kRoleLevelEvent, 0, ""});
        ASSERT_NE(Roles().GetPlayerUpgradeInfo(1), nullptr);
        EXPECT_EQ(log.Contains("not floats"), c.line != nullptr);
        if (c.line != nullptr) {
            EXPECT_TRUE(log.Contains(c.line));
        }
    }
}

TEST_F(NetworkOpConfigTest, AShopOf45ItemsTakesEffectWithItsThirdPage) {
    PeerConfigSet set = Generation(1);
    for (uint32_t i = 0; i < 45; ++i) {
        set.shopItems[i].value3 = 45 - i; // the display order: the last item first
    }
    peer.SetConfig(set);
    peer.HoldReplies(kCmd);
    Manager().UpdateShopItems();
    for (uint32_t page = 0; page < 3; ++page) {
        ASSERT_TRUE(RunUntil([&] { return CountOf(kCmd) == page + 1; })) << page;
        EXPECT_EQ(Shop().GetItemCount(), 0u) << page;
        EXPECT_EQ(Shop().GetIncomingItems().size(), 20u * page) << page; // the pages so far
        EXPECT_FALSE(HeardEvent(kShopEvent)) << page;
        EXPECT_FALSE(GameConfig::self->IsShopItemsReceived()) << page;
        peer.ReleaseHeld();
        if (page < 2) {
            peer.HoldReplies(kCmd);
        }
    }
    ASSERT_TRUE(RunUntil([&] { return HeardEvent(kShopEvent); }));
    EXPECT_EQ(Starts(1), (std::vector<uint32_t>{0, 20, 40}));
    EXPECT_EQ(Shop().GetItemCount(), 45u);
    EXPECT_TRUE(Shop().GetIncomingItems().empty());
    ASSERT_FALSE(Shop().GetCommodityDefaultOrder().empty());
    EXPECT_EQ(Shop().GetCommodityDefaultOrder().begin()->second, 3045u);
    EXPECT_EQ(Cache().GetConfigMD5Str(NetConfigManager::SHOP_INFO), set.md5[1]);
    EXPECT_TRUE(GameConfig::self->IsShopItemsReceived());
}

// A failure on the second of three pages: the set in use and its MD5 stay, nothing of the failed
// pages lingers for the next pass.
TEST_F(NetworkOpConfigTest, AFailureOnPageTwoKeepsThePreviousSetAndMD5) {
    const struct {
        const char* name;
        uint32_t kind;
        uint32_t secondStart;
        PeerConfigFault fault;
        int32_t eventId;
        int32_t result;
        const char* message;
    } cases[] = {
        {"shop refused", 1, 20, PeerConfigFault::Failed, kShopEvent, -1, "server error!"},
        {"shop unanswered", 1, 20, PeerConfigFault::Unanswered, kShopEvent,
         HalvornGame::NPSocketService::kErrorTimeout, "network error!"},
        {"role levels refused", 2, 80, PeerConfigFault::Failed, kRoleLevelEvent, -1, "server error!"},
        {"role levels unanswered", 2, 80, PeerConfigFault::Unanswered, kRoleLevelEvent,
         HalvornGame::NPSocketService::kErrorTimeout, "network error!"},
    };
    const auto call = [](uint32_t kind) {
        if (kind == 1) {
            Manager().UpdateShopItems();
        } else {
            Manager().RequestRoleLevelList();
        }
    };
    // The shop's second value and the role levels' second value carry the generation.
    const auto generation = [](uint32_t kind) {
        if (kind == 1) {
            const PkgCS::ItemInfo* item = Shop().GetItemInfo(3001 + 44);
            return Shop().GetItemCount() == 45 && item != nullptr ? item->value2 : 0u;
        }
        return SecondValue(RoleLevelBytes(Roles().GetPlayerUpgradeInfo(170)));
    };
    const auto md5 = [](uint32_t kind) {
        return Cache().GetConfigMD5Str(kind == 1 ? NetConfigManager::SHOP_INFO
                                                 : NetConfigManager::ROLE_UPGRADE_INFO);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        peer.SetConfig(Generation(1));
        Pass([&] { call(c.kind); });
        ASSERT_EQ(generation(c.kind), 1u);

        const PeerConfigSet next = Generation(2);
        peer.SetConfig(next);
        peer.SetConfigFault(c.kind, c.secondStart, c.fault);
        Heards().clear();
        const size_t before = CountOf(kCmd);
        call(c.kind);
        ASSERT_TRUE(RunUntil([&] { return CountOf(kCmd) == before + 2; }));
        if (c.fault == PeerConfigFault::Unanswered) {
            Advance(kPastTimeoutMs);
        }
        ASSERT_TRUE(RunUntil([&] { return HeardEvent(c.eventId); }));
        ASSERT_EQ(Heards().size(), 1u);
        EXPECT_EQ(Heards()[0].result, c.result);
        EXPECT_EQ(Heards()[0].message, c.message);
        EXPECT_EQ(generation(c.kind), 1u);
        EXPECT_EQ(md5(c.kind), Generation(1).md5[c.kind]);
        EXPECT_EQ(CountOf(kCmd), before + 2);

        peer.SetConfigFault(c.kind, c.secondStart, PeerConfigFault::None);
        Pass([&] { call(c.kind); });
        EXPECT_EQ(generation(c.kind), 2u);
        EXPECT_EQ(md5(c.kind), next.md5[c.kind]);
    }
}

TEST_F(NetworkOpConfigTest, AnEmptyPageThatIsNotTheLastEndsTheKindAsFailed) {
    PeerConfigSet set = Generation(1);
    for (uint32_t i = 0; i < 300; ++i) {
        set.roleParams.push_back({{0, 1, i + 1, 100, 200}});
    }
    set.md5[8] = GameServerPeerConfig::DemoMd5(8);
    const struct {
        const char* name;
        std::function<void()> call;
        uint32_t kind;
        uint32_t secondStart;
        int32_t eventId;
        std::function<bool()> untouched;
    } cases[] = {
        {"shop", [] { Manager().UpdateShopItems(); }, 1, 20, kShopEvent,
         [] { return Shop().GetItemCount() == 0 && Shop().GetIncomingItems().empty(); }},
        {"role parameters", [] { Manager().RequestRoleParamsList(); }, 8, 256, 0,
         [] { return Roles().GetUpgradeParamInfo(1, 1) == nullptr; }},
    };
    peer.SetConfig(set);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        peer.SetConfigFault(c.kind, c.secondStart, PeerConfigFault::EmptyPage);
        Heards().clear();
        const uint16_t answers = Cache().GetDoneCount();
        c.call();
        ASSERT_TRUE(RunUntilAnswered(static_cast<uint16_t>(answers + 1)));
        for (int i = 0; i < 10; ++i) {
            Frame();
        }
        EXPECT_EQ(Starts(c.kind), (std::vector<uint32_t>{0, c.secondStart}));
        EXPECT_EQ(Cache().GetDoneCount(), answers + 1);
        EXPECT_TRUE(c.untouched());
        if (c.eventId == 0) {
            EXPECT_TRUE(Heards().empty());
        } else {
            ASSERT_EQ(Heards().size(), 1u);
            EXPECT_EQ(Heards()[0].id, c.eventId);
            EXPECT_EQ(Heards()[0].message, "server error!");
        }
    }
}

// Roles 1 and 2 have the highest levels 3 and 5, mount 1 has 2; role 7 and mount 3 are unknown to
// the tables and keep their levels.
TEST_F(NetworkOpConfigTest, LevelsAnsweredUnchangedOrNewCutOwnedLevelsToTheMaximum) {
    PeerConfigSet set;
    set.roleLevels = {Level(1, 1), Level(2, 1)};
    set.mountLevels = {Level(1, 1)};
    set.md5[2] = GameServerPeerConfig::DemoMd5(2);
    set.md5[4] = GameServerPeerConfig::DemoMd5(4);
    peer.SetConfig(set);
    const auto own = [] {
        Player().GetRoles().clear();
        for (const auto& [type, level] : {std::pair<int32_t, uint32_t>{1, 9}, {2, 4}, {7, 12}}) {
            HalvornGame::RoleData role;
            role.type = type;
            role.level = level;
            Player().SetRoleData(role);
        }
        Player().GetMounts().clear();
        Player().GetMounts()[1] = HalvornGame::MountsData(1, 1, 6);
        Player().GetMounts()[3] = HalvornGame::MountsData(3, 1, 8);
    };
    for (bool unchanged : {false, true}) {
        SCOPED_TRACE(unchanged ? "unchanged" : "new");
        own();
        Heards().clear();
        Manager().RequestRoleLevelList();
        Manager().RequestMountLevelList();
        ASSERT_TRUE(RunUntil([&] { return HeardEvent(kRoleLevelEvent) && HeardEvent(kMountLevelEvent); }));
        for (const auto& heard : Heards()) {
            EXPECT_EQ(heard.result, 0) << heard.id;
        }
        EXPECT_EQ(Player().GetRoleLevel(1), 3u);
        EXPECT_EQ(Player().GetRoleLevel(2), 4u);
        EXPECT_EQ(Player().GetRoleLevel(7), 12u);
        EXPECT_EQ(Player().GetMountsData(1).level, 2u);
        EXPECT_EQ(Player().GetMountsData(3).level, 8u);
    }
    // The second pass was answered unchanged: the requests named the stored MD5s.
    EXPECT_EQ(Starts(2).size(), 2u);
    EXPECT_NE(LastBodyHex(kCmd).find(Str(GameServerPeerConfig::DemoMd5(4)).substr(8)), std::string::npos);
}

// A cache file cut or damaged after it was written: its kind asks for everything again, and an
// answer of unchanged leaves the shop as it was.
TEST_F(NetworkOpConfigTest, ADamagedCacheFileSendsAnEmptyMD5) {
    PeerConfigSet set;
    set.shopItems = {GameServerPeerConfig::ShopItem(0), GameServerPeerConfig::ShopItem(1)};
    set.md5[1] = GameServerPeerConfig::DemoMd5(1);
    const std::string emptyRequest = U32(1) + U32(0) + U32(20) + Str("");
    for (bool restart : {true, false}) {
        SCOPED_TRACE(restart ? "at the next start" : "after an answer of unchanged");
        peer.SetConfig(set);
        Pass([] { Manager().UpdateShopItems(); });
        ASSERT_EQ(Cache().GetConfigMD5Str(NetConfigManager::SHOP_INFO), set.md5[1]);
        const std::string path = Folder() + "ShopLocalInfo.bin";
        std::string bytes = ReadFile(path);
        ASSERT_GT(bytes.size(), 8u);
        bytes[6] ^= 0x20;
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        if (restart) {
            // The pass ended: the list names the copy.
            ASSERT_TRUE(Cache().GenerateMD5CodeList());
            StartConfig();
        } else {
            Exchange({"unchanged", [] { Manager().UpdateShopItems(); }, kCmd,
                      U32(1) + U32(0) + U32(20) + Str(set.md5[1]), kReply, UnchangedHex(1), kShopEvent, 0,
                      ""});
            EXPECT_EQ(Shop().GetItemCount(), 2u);
        }
        peer.SetNoReply(kCmd);
        Manager().UpdateShopItems();
        ASSERT_TRUE(RunUntil([&] { return LastBodyHex(kCmd) == emptyRequest; }));
        Advance(kPastTimeoutMs);
        Frame();
        peer.SetNoReply(kCmd, false);
    }
}

TEST_F(NetworkOpConfigTest, TheShopIsMarkedReadyWhateverTheOutcome) {
    const struct {
        const char* name;
        PeerConfigFault fault;
        int32_t result;
    } cases[] = {
        {"answered", PeerConfigFault::None, 0},
        {"refused", PeerConfigFault::Failed, -1},
        {"empty page", PeerConfigFault::EmptyPage, -1},
        {"unanswered", PeerConfigFault::Unanswered, HalvornGame::NPSocketService::kErrorTimeout},
    };
    peer.SetConfig(Generation(1));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameConfig::self->SetShopItemsReceived(false);
        peer.SetConfigFault(1, GameServerPeerConfig::kAnyStart, c.fault);
        Heards().clear();
        const size_t before = CountOf(kCmd);
        Manager().UpdateShopItems();
        if (c.fault == PeerConfigFault::Unanswered) {
            ASSERT_TRUE(RunUntil([&] { return CountOf(kCmd) == before + 1; }));
            Advance(kPastTimeoutMs);
        }
        ASSERT_TRUE(RunUntil([&] { return HeardEvent(kShopEvent); }));
        EXPECT_EQ(Heards().back().result, c.result);
        EXPECT_TRUE(GameConfig::self->IsShopItemsReceived());
    }
}

// The login asks for the pets before their catalogue, so on a first start the pets come while the
// catalogue is still empty: they wait for the catalogue's update and join the list when it ends, if
// it knows their type.
TEST_F(NetworkOpConfigTest, PetsThatComeBeforeTheirCatalogueJoinTheListWhenItEnds) {
    testpeers::PeerPetConfig known;
    known.petId = 5;
    known.value2 = 3; // the rarity an owned pet copies
    PeerConfigSet set;
    set.pets = {known};
    peer.SetConfig(set);
    const struct {
        const char* name;
        PeerConfigFault fault;
        std::vector<uint64_t> pets;
    } cases[] = {
        {"the catalogue is refused", PeerConfigFault::Failed, {}},
        {"the catalogue is not answered", PeerConfigFault::Unanswered, {}},
        {"the catalogue knows one of the two types", PeerConfigFault::None, {70}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        peer.SetConfigFault(3, GameServerPeerConfig::kAnyStart, c.fault);
        peer.SetNoReply(124);
        peer.HoldReplies(kCmd);
        Heards().clear();
        const size_t petRequests = CountOf(124);
        const size_t configRequests = CountOf(kCmd);
        Manager().UpdatePetList();
        Manager().UpdatePetItems();
        ASSERT_TRUE(
            RunUntil([&] { return CountOf(124) == petRequests + 1 && CountOf(kCmd) == configRequests + 1; }));
        // Pets 70 of type 5 and 71 of type 9, each a trial (state 1).
        peer.Push(125,
                  testpeers::GameServerPeerCodec::SettlementReplyBody(
                      0, 1, {{21, {{0, 70}, {1, 1}, {2, 5}}}, {21, {{0, 71}, {1, 1}, {2, 9}}}}),
                  FramesOf(124).back().head.sequence);
        ASSERT_TRUE(RunUntil([&] { return HeardEvent(243); }));
        EXPECT_TRUE(Player().GetPets().empty());
        Heards().clear();
        peer.ReleaseHeld();
        if (c.fault == PeerConfigFault::Unanswered) {
            Advance(kPastTimeoutMs);
        }
        ASSERT_TRUE(RunUntil([&] { return HeardEvent(kPetEvent); }));
        std::vector<uint64_t> ids;
        for (const HalvornGame::PetData& pet : Player().GetPets()) {
            ids.push_back(pet.petId);
        }
        EXPECT_EQ(ids, c.pets);
        // The pet pages hear when the list changed.
        EXPECT_EQ(HeardEvent(317), !c.pets.empty());
        if (!c.pets.empty()) {
            EXPECT_EQ(Player().GetPets()[0].rarity, 3u);
            EXPECT_EQ(Player().GetPets()[0].state, 1u);
        }
    }
    peer.SetNoReply(124, false);
}

// The six cached kinds on a first start: each asks without an MD5, and the list is written once
// the sixth has answered, with the MD5 of each.
TEST_F(NetworkOpConfigTest, AFirstPassOfTheSixKindsWritesTheListAfterTheSixth) {
    peer.UseDemoConfig();
    PkgCS::PetConfig known{};
    known.petType = 999;
    ConfigCenter::self->GetPetModel()->InsertInfo(known);
    Cache().ResetData();
    const std::function<void()> calls[] = {
        [] { Manager().RequestRoleLevelList(); },  [] { Manager().RequestMountLevelList(); },
        [] { Manager().RequestRoleParamsList(); }, [] { Manager().RequestMountsParamsList(); },
        [] { Manager().UpdatePetItems(); },        [] { Manager().UpdateShopItems(); },
    };
    const std::string list = Folder() + NetConfigManager::MD5CodeListFileName;
    for (const auto& call : calls) {
        EXPECT_TRUE(ReadFile(list).empty()) << "after " << Cache().GetDoneCount() << " answers";
        Pass(call);
    }
    for (const auto& frame : FramesOf(kCmd)) {
        testpeers::PeerConfigRequest request;
        ASSERT_TRUE(testpeers::GameServerPeerCodec::ReadConfigRequest(frame.body, request));
        EXPECT_EQ(request.md5, "") << request.kind;
    }
    const std::map<uint32_t, std::string> md5 = {
        {NetConfigManager::ROLE_UPGRADE_INFO, GameServerPeerConfig::DemoMd5(2)},
        {NetConfigManager::MOUNT_UPGRADE_INFO, GameServerPeerConfig::DemoMd5(4)},
        {NetConfigManager::PET_INFO, GameServerPeerConfig::DemoMd5(3)},
        {NetConfigManager::SHOP_INFO, GameServerPeerConfig::DemoMd5(1)},
        {NetConfigManager::ROLE_UPGRADE_PARAMS, GameServerPeerConfig::DemoMd5(8)},
        {NetConfigManager::MOUNT_UPGRADE_PARAMS, GameServerPeerConfig::DemoMd5(9)},
    };
    EXPECT_EQ(
        ReadFile(list),
        NetConfigManager::EncodeMD5CodeList(
            md5, client_update_protocpl_old::ResourceUpdateServiceCTS::GetInstance()->GetCurrentVersion()));
    // Each set reached its model; the pets were added to the catalogue.
    EXPECT_EQ(Shop().GetItemCount(), 3u);
    EXPECT_EQ(ConfigCenter::self->GetPetModel()->GetCount(), 3u);
    EXPECT_NE(Roles().GetPlayerUpgradeInfo(2), nullptr);
    EXPECT_NE(Mounts().GetMountsUpgradeInfo(1), nullptr);
    ASSERT_NE(Roles().GetUpgradeParamInfo(2, 1), nullptr);
    ASSERT_NE(Mounts().GetUpgradeParamInfo(1, 1), nullptr);
    EXPECT_EQ(Roles().GetUpgradeParamInfo(2, 1)->roleType, 2u);
}

} // namespace

} // namespace NetworkOpManagerConfigTestCases
