/*
 * Turns lists of owned roles, mounts and pets into reply bodies and sets them on a peer. Each
 * holding becomes one pile of index and value pairs, which GameServerPeerCodec encodes. The bodies
 * are built when the setters run, so a later change to a caller's list needs another call.
 * Harvested works the other way, reading the peer's recorded frames.
 */
#include "GameServerPeerCollection.h"

#include "GameServerPeer.h"

namespace testpeers {

Bytes GameServerPeerCollection::RoleListBody(const std::vector<PeerOwnedItem>& roles) {
    std::vector<PeerPile> piles;
    for (const PeerOwnedItem& role : roles) {
        // Attributes are keyed by number, not position: 3 is left out, and the trial end stays at
        // 4.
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
        // The mount's state is not sent, so one with state 0 is listed like the rest.
        piles.push_back(PeerPile{kMountPile, {{0, mount.type}, {1, mount.level}, {2, mount.expiry}}});
    }
    return GameServerPeerCodec::ResultWarehouseBody(0, piles);
}

Bytes GameServerPeerCollection::RoleGrantBody(uint32_t role) {
    // Uses RoleListBody's numbering, so change both together; role 3 gives state 1, type 3, level
    // 1, expiry 0.
    return GameServerPeerCodec::WarehouseBody({PeerPile{kRolePile, {{0, 1}, {1, role}, {2, 1}, {4, 0}}}});
}

void GameServerPeerCollection::GrantRoleOnPurchase(GameServerPeer& peer, uint32_t role) {
    // Granted whatever the demo purse holds.
    constexpr uint32_t kFirstRoleItem = 6000;
    peer.SetPurchaseResult(kFirstRoleItem + role, 0);
    peer.SetPrelude(kPurchaseCmd, kAttributesNotify, RoleGrantBody(role));
}

Bytes GameServerPeerCollection::PetListBody(const std::vector<PeerOwnedPet>& pets) {
    std::vector<PeerPile> piles;
    for (const PeerOwnedPet& pet : pets) {
        piles.push_back(PeerPile{
            kPetPile,
            {{0, pet.petId}, {1, pet.state}, {2, pet.type}, {3, pet.expiry}, {4, pet.harvestStart}}});
    }
    return GameServerPeerCodec::SettlementReplyBody(0, 1, piles);
}

void GameServerPeerCollection::UsePets(GameServerPeer& peer, const std::vector<PeerOwnedPet>& pets) {
    peer.SetReply(kPetListCmd, kPetListCmd + 1, PetListBody(pets));
}

std::vector<uint64_t> GameServerPeerCollection::Harvested(const GameServerPeer& peer) {
    std::vector<uint64_t> ids;
    for (const auto& frame : peer.Frames()) {
        uint32_t action = 0;
        uint64_t value = 0;
        // The action is compared only after the body parses; unreadable bodies are skipped, and
        // repeated harvests of one pet stay in the result.
        if (frame.head.cmdId == kActionCmd &&
            GameServerPeerCodec::ReadActionRequest(frame.body, action, value) && action == kHarvestAction) {
            ids.push_back(value);
        }
    }
    return ids;
}

void GameServerPeerCollection::Use(GameServerPeer& peer, const std::vector<PeerOwnedItem>& roles,
                                   const std::vector<PeerOwnedItem>& mounts) {
    peer.SetReply(kRoleListCmd, kRoleListCmd + 1, RoleListBody(roles));
    peer.SetReply(kMountListCmd, kMountListCmd + 1, MountListBody(mounts));
}

} // namespace testpeers
