// The shop pages' peer answers against bytes written out by hand from the record layouts: the role
// list reply (121) as a big-endian i32 result, a u32 pile count, per pile its u32 type, u32
// attribute count and (u32 id, u32 value) pairs, then the five u32 vital values; and the role level
// records as the level, eight f32 figures and the level again.

#include "GameServerPeerShop.h"
#include "GameServerPeerCodec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace GameServerPeerShopTestCases {

namespace {

using testpeers::GameServerPeerCodec;
using testpeers::GameServerPeerShop;

TEST(GameServerPeerShopTest, TheRoleListOwnsTheFirstRoleAtTheAskedLevel) {
    const struct {
        uint32_t level;
        const char* hex;
    } cases[] = {
        {3, "00000000 00000002"
            "00000017 00000003 00000000 00000001 00000001 00000001 00000002 00000003"
            "00000017 00000002 00000001 00000002 00000002 00000001"
            "0000000F 00000078 00000064 00000045 00000064"},
        {25, "00000000 00000002"
             "00000017 00000003 00000000 00000001 00000001 00000001 00000002 00000019"
             "00000017 00000002 00000001 00000002 00000002 00000001"
             "0000000F 00000078 00000064 00000045 00000064"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(GameServerPeerCodec::Hex(GameServerPeerShop::RoleListBody(c.level)),
                  GameServerPeerCodec::Hex(GameServerPeerCodec::FromHex(c.hex)));
    }
}

TEST(GameServerPeerShopTest, TheRoleLevelsRunFromOneToTheTopWithDistinctEnds) {
    const std::vector<testpeers::PeerLevelEffect> levels = GameServerPeerShop::RoleLevels();
    ASSERT_EQ(levels.size(), GameServerPeerShop::kRoleLevels);
    // Level, magnet, ladder, third, invincible: level 1 has 5 s (0x40A00000) and level 25 17 s
    // (0x41880000) of each time.
    const struct {
        size_t index;
        uint32_t level, time;
    } ends[] = {{0, 1, 0x40A00000u}, {24, 25, 0x41880000u}};
    for (const auto& end : ends) {
        const testpeers::PeerLevelEffect& effect = levels[end.index];
        EXPECT_EQ(effect.values[0], end.level);
        EXPECT_EQ(effect.values[1], end.time);
        EXPECT_EQ(effect.values[2], end.time);
        EXPECT_EQ(effect.values[4], end.time);
        EXPECT_EQ(effect.values[9], end.level);
    }
    // Level 1 adds no score and no coins; the top level adds some of both.
    EXPECT_EQ(levels.front().values[6], 0u);
    EXPECT_EQ(levels.front().values[7], 0u);
    EXPECT_NE(levels.back().values[6], 0u);
    EXPECT_NE(levels.back().values[7], 0u);
    for (const auto& info : GameServerPeerShop::RoleInfos()) {
        EXPECT_EQ(info[1], GameServerPeerShop::kRoleLevels) << info[0];
    }
}

} // namespace

} // namespace GameServerPeerShopTestCases
