#pragma once

// The shop pages' answers of the game-server peer: a role level table whose lowest and highest
// levels differ in every figure, and a role list in which the first role is owned at a chosen
// level, so that the level-up dialog has something to show below and at the top level.

#include "GameServerPeerCodec.h"
#include "GameServerPeerConfig.h"

#include <array>
#include <cstdint>
#include <vector>

namespace testpeers {

class GameServerPeerShop {
public:
    /// Levels in the role level table (kind 2) and the top level the role infos (kind 6) give
    /// roles 1 to 4: the shipped role descriptions' top level.
    static constexpr uint32_t kRoleLevels = 25;
    static constexpr uint32_t kRoleListCmd = 120;
    static constexpr uint32_t kRoleListReply = 121;

    /// Role levels 1 to kRoleLevels: the level, then as f32 patterns the magnet, ladder, third,
    /// invincible and fly times, the score and coin additions and the eighth value; then the level.
    static std::vector<PeerLevelEffect> RoleLevels();
    /// The role infos (kind 6): roles 1 to 4, each with kRoleLevels as its top level.
    static std::vector<std::array<uint32_t, 2>> RoleInfos();
    /// Applies both to a configuration set.
    static void UseRoleLevels(PeerConfigSet& set);
    /// The demo activities (GameServerPeerConfig::DemoActivities at now) and a second gift box,
    /// kPassingBoxId of activity kPassingBoxActivityId, that starts startIn seconds after now and
    /// ends endIn seconds after now: its row comes to the front of the commodity list and goes again.
    static std::vector<PeerActivity> WithPassingGiftBox(uint64_t now, uint32_t startIn, uint32_t endIn);
    static constexpr uint64_t kPassingBoxActivityId = 3;
    static constexpr uint32_t kPassingBoxId = 10002;
    /// The role list reply (121): role 1 owned for good (attribute 0 = 1) at level, role 2 at
    /// level 1 not owned; the vital configuration of the demo account.
    static Bytes RoleListBody(uint32_t level, uint16_t version = GameServerPeerCodec::kVersion);
};

} // namespace testpeers
