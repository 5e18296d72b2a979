/*
 * Builds fixed shop data from a few inputs and keeps no state, so the functions can be called in
 * any order. The level table and the role infos share kRoleLevels, which keeps the number of table
 * rows equal to the top level given for each role. The activity list and the role list reply are
 * assembled afresh on each call.
 */
#include "GameServerPeerShop.h"

namespace testpeers {

namespace {

// The role list's pile type and its attributes: 0 the state (1 owned), 1 the role type, 2 the level.
constexpr uint32_t kShopRolePile = 23;

} // namespace

std::vector<PeerLevelEffect> GameServerPeerShop::RoleLevels() {
    std::vector<PeerLevelEffect> levels;
    for (uint32_t level = 1; level <= kRoleLevels; ++level) {
        // Figures grow in a straight line, so each row can be checked by hand: level 1 gives times
        // of 5.0 and additions of 0, level 25 gives times of 17.0, a score addition of 0.24 and a
        // coin addition of 0.48.
        const float l = static_cast<float>(level);
        // Magnet, ladder, third, invincible and fly times, score and coin additions, eighth value.
        const float figures[8] = {4.5f + 0.5f * l, 4.5f + 0.5f * l, 0.01f * l,       4.5f + 0.5f * l,
                                  0.9f + 0.1f * l, 0.01f * (l - 1), 0.02f * (l - 1), 0.0f};
        PeerLevelEffect effect;
        effect.values[0] = level;
        for (size_t i = 0; i < 8; ++i) {
            // Slots 1 to 8 hold float bit patterns, while slots 0 and 9 hold the level as a plain
            // integer.
            effect.values[i + 1] = GameServerPeerCodec::FloatBits(figures[i]);
        }
        effect.values[9] = level;
        effect.text = "Level " + std::to_string(level);
        levels.push_back(effect);
    }
    return levels;
}

std::vector<std::array<uint32_t, 2>> GameServerPeerShop::RoleInfos() {
    return {{{1, kRoleLevels}}, {{2, kRoleLevels}}, {{3, kRoleLevels}}, {{4, kRoleLevels}}};
}

void GameServerPeerShop::UseRoleLevels(PeerConfigSet& set) {
    // Both are replaced together, because a top level beyond the table's last row would have no
    // figures.
    set.roleLevels = RoleLevels();
    set.roleInfos = RoleInfos();
}

std::vector<PeerActivity> GameServerPeerShop::WithPassingGiftBox(uint64_t now, uint32_t startIn, uint32_t endIn) {
    std::vector<PeerActivity> activities = GameServerPeerConfig::DemoActivities(now);
    PeerActivity box;
    box.activityId = kPassingBoxActivityId;
    box.startTime = now + startIn;
    box.endTime = now + endIn;
    box.type = 7;
    box.box.boxId = kPassingBoxId;
    box.box.iconFrame = 2;
    box.box.crystalPrice = 12;
    box.box.name = "Shop_Box_Name_2";
    box.box.description = "Shop_Box_Desc_2";
    box.box.contents = {{3002, 3}};
    activities.push_back(box);
    return activities;
}

// Role 2 counts as not owned because its pile leaves out attribute 0. The level is passed on as
// given, without a check against kRoleLevels.
Bytes GameServerPeerShop::RoleListBody(uint32_t level, uint16_t version) {
    PeerVitalConfig config;
    config.value1 = 15;
    config.value2 = 120;
    return GameServerPeerCodec::RoleListReplyBody(
        0, {PeerPile{kShopRolePile, {{0, 1}, {1, 1}, {2, level}}}, PeerPile{kShopRolePile, {{1, 2}, {2, 1}}}},
        config, version);
}

} // namespace testpeers
