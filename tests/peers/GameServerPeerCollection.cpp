#include "GameServerPeerCollection.h"

#include "GameServerPeer.h"

namespace testpeers {

Bytes GameServerPeerCollection::RoleListBody(const std::vector<PeerOwnedItem>& roles) {
    std::vector<PeerPile> piles;
    for (const PeerOwnedItem& role : roles) {
        piles.push_back(
            PeerPile{kRolePile, {{0, role.state}, {1, role.type}, {2, role.level}, {4, role.expiry}}});
    }
    PeerVitalConfig config;
    config.value1 = 15;
    config.value2 = 120;
    return GameServerPeerCodec::RoleListReplyBody(0, piles, config);
}

Bytes GameServerPeerCollection::MountListBody(const std::vector<PeerOwnedItem>& mounts) {
    std::vector<PeerPile> piles;
    for (const PeerOwnedItem& mount : mounts) {
        piles.push_back(PeerPile{kMountPile, {{0, mount.type}, {1, mount.level}, {2, mount.expiry}}});
    }
    return GameServerPeerCodec::ResultWarehouseBody(0, piles);
}

Bytes GameServerPeerCollection::RoleGrantBody(uint32_t role) {
    return GameServerPeerCodec::WarehouseBody({PeerPile{kRolePile, {{0, 1}, {1, role}, {2, 1}, {4, 0}}}});
}

void GameServerPeerCollection::GrantRoleOnPurchase(GameServerPeer& peer, uint32_t role) {
    peer.SetPrelude(kPurchaseCmd, kAttributesNotify, RoleGrantBody(role));
}

void GameServerPeerCollection::Use(GameServerPeer& peer, const std::vector<PeerOwnedItem>& roles,
                                   const std::vector<PeerOwnedItem>& mounts) {
    peer.SetReply(kRoleListCmd, kRoleListCmd + 1, RoleListBody(roles));
    peer.SetReply(kMountListCmd, kMountListCmd + 1, MountListBody(mounts));
}

} // namespace testpeers
