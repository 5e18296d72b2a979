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

// The passing box follows the demo sale and box with its own activity, a window after now, and an
// activity notification carries it as written by hand: the count, then activity id, start and end
// (u64), type 7, the box id, icon, coin and crystal prices.
TEST(GameServerPeerShopTest, ThePassingGiftBoxStartsAndEndsAfterNow) {
    const std::vector<testpeers::PeerActivity> activities = GameServerPeerShop::WithPassingGiftBox(100000, 5, 20);
    ASSERT_EQ(activities.size(), 3u);
    EXPECT_EQ(activities[0].type, 4) << "the demo sale";
    EXPECT_EQ(activities[1].type, 7) << "the demo box";
    const testpeers::PeerActivity& box = activities[2];
    EXPECT_EQ(box.activityId, GameServerPeerShop::kPassingBoxActivityId);
    EXPECT_EQ(box.startTime, 100005u);
    EXPECT_EQ(box.endTime, 100020u);
    EXPECT_EQ(box.type, 7);
    EXPECT_EQ(box.box.boxId, GameServerPeerShop::kPassingBoxId);
    EXPECT_NE(box.box.boxId, activities[1].box.boxId);
    EXPECT_LE(activities[1].startTime, 100000u) << "the demo box already runs";
    const std::string body = GameServerPeerCodec::Hex(GameServerPeerCodec::ActivityNotifyBody({box}));
    const std::string head = GameServerPeerCodec::Hex(GameServerPeerCodec::FromHex(
        "00000001 0000000000000003 00000000000186A5 00000000000186B4 00000007"
        "00002712 00000002 00000000 0000000C"));
    EXPECT_EQ(body.substr(0, head.size()), head);
}

} // namespace

} // namespace GameServerPeerShopTestCases
