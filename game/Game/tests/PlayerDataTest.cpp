// The account data's revivals and web pages as the server's configuration leaves them.

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "PkgCS.h"
#include "PlayerData.h"

namespace PlayerDataTestCases {

namespace {

using HalvornGame::PlayerData;

const std::vector<uint32_t> kNoRevive = {UINT32_MAX, UINT32_MAX};

// A revival list of value with count and, for cost i, the record {first + i, 100 + i}.
PkgCS::ReviveConfig Revive(uint32_t value, int32_t count, uint32_t first) {
    PkgCS::ReviveConfig revive{};
    revive.value = value;
    revive.count = count;
    for (uint32_t i = 0; i < 10; ++i) {
        revive.consumes[i].value1 = first + i;
        revive.consumes[i].value2 = 100 + i;
    }
    return revive;
}

TEST(PlayerDataTest, RevivalsFollowTheRolesOwnListThenTheGeneralOne) {
    struct Case {
        const char* name;
        int32_t role;
        uint32_t max;
        std::vector<std::pair<uint32_t, std::vector<uint32_t>>> costs; // n -> cost record
    };
    PlayerData player;
    player.SetReviveConfig(Revive(5, 3, 1));
    player.AddRoleRevive(Revive(4, 1, 40));
    player.AddRoleRevive(Revive(1, 2, 10));
    // Lists that claim more costs than they hold, or fewer than none.
    player.AddRoleRevive(Revive(7, 12, 70));
    player.AddRoleRevive(Revive(8, -1, 80));
    const Case cases[] = {
        {"own list", 4, 1, {{0, {40, 100}}, {1, {2, 101}}, {3, kNoRevive}}},
        {"no own list", 3, 3, {{2, {3, 102}}, {3, kNoRevive}}},
        {"no role counts as the first", 0, 2, {{1, {11, 101}}, {2, {3, 102}}}},
        {"a count past the list", 7, 10, {{9, {79, 109}}, {10, kNoRevive}, {UINT32_MAX, kNoRevive}}},
        {"a negative count", 8, 0, {{0, {1, 100}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player.SetCurrentRoleType(c.role);
        EXPECT_EQ(player.GetRebornMax(), c.max);
        for (const auto& [n, cost] : c.costs) {
            EXPECT_EQ(player.GetRebornReqInfo(n), cost) << "revive " << n;
        }
    }
    EXPECT_EQ(player.GetReviveWaitSeconds(), 5u);
}

TEST(PlayerDataTest, TheGeneralRevivalListKeepsAtMostTenCosts) {
    PlayerData player;
    // Offline, without the server's configuration, two revives for one and two crystals.
    EXPECT_EQ(player.GetRebornMax(), 2u);
    EXPECT_EQ(player.GetRebornReqInfo(1), (std::vector<uint32_t>{2, 0}));
    EXPECT_EQ(player.GetRebornReqInfo(2), kNoRevive);
    player.SetReviveConfig(Revive(0, 11, 1));
    EXPECT_EQ(player.GetReviveCount(), 10);
    EXPECT_EQ(player.GetRebornMax(), 10u);
    EXPECT_EQ(player.GetRebornReqInfo(10), kNoRevive);
    player.SetReviveConfig(Revive(0, -3, 1));
    EXPECT_EQ(player.GetRebornMax(), 0u);
    EXPECT_EQ(player.GetRebornReqInfo(0), kNoRevive);
}

TEST(PlayerDataTest, WebPagesStartWithTheFourDefaults) {
    PlayerData player;
    EXPECT_FALSE(player.GetURlConfig(HalvornGame::URLTypeWeb).flag);
    for (HalvornGame::URLType type :
         {HalvornGame::URLTypeAgreement, HalvornGame::URLTypeOfficialSite, HalvornGame::URLTypeForum}) {
        EXPECT_TRUE(player.GetURlConfig(type).flag) << type;
        EXPECT_FALSE(player.GetURlConfig(type).url.empty()) << type;
    }
    // A type never configured: no address, shown.
    const HalvornGame::URLConfig other = player.GetURlConfig(static_cast<HalvornGame::URLType>(9));
    EXPECT_TRUE(other.url.empty());
    EXPECT_TRUE(other.flag);
}

} // namespace

} // namespace PlayerDataTestCases
