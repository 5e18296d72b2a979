#pragma once

#include <cstdint>
#include <vector>

#include "GameServerPeerCodec.h"

namespace testpeers {

class GameServerPeer;

// A role or mount the account holds: state 1 usable, expiry 0 owned for good, else the server
// second its trial ends.
struct PeerOwnedItem {
    uint32_t type = 0;
    uint32_t state = 1;
    uint32_t level = 1;
    uint32_t expiry = 0;
};

// A pet the account holds.
struct PeerOwnedPet {
    uint32_t petId = 0;
    uint32_t type = 0;
    uint32_t state = 0;
    uint32_t expiry = 0;
    uint32_t harvestStart = 0;
};

// The collection pages' answers: the role list (120 -> 121) and the mount list (138 -> 139) with
// each item's state, level and trial end, laid out from the lists' pile attributes; the pet list
// (124 -> 125) with each pet's trial end and harvest start.
class GameServerPeerCollection {
public:
    static constexpr uint32_t kRoleListCmd = 120;
    static constexpr uint32_t kMountListCmd = 138;
    static constexpr uint32_t kRolePile = 23;
    static constexpr uint32_t kMountPile = 24;

    // Role pile attributes: 0 the state, 1 the type, 2 the level, 4 the trial end.
    static Bytes RoleListBody(const std::vector<PeerOwnedItem>& roles);
    // Mount pile attributes: 0 the type, 1 the level, 2 the trial end (a listed mount is usable).
    static Bytes MountListBody(const std::vector<PeerOwnedItem>& mounts);
    static constexpr uint32_t kPurchaseCmd = 118;

    static constexpr uint32_t kAttributesNotify = 4;

    // The attribute notification (4) that grants role type for good: one warehouse with its pile.
    static Bytes RoleGrantBody(uint32_t role);
    // Every purchase (118) from now on is preceded by RoleGrantBody(role), as a server tells the
    // client what it bought before it answers the purchase; the role's own purchase (6000 + role)
    // is granted whatever the demo purse holds.
    static void GrantRoleOnPurchase(GameServerPeer& peer, uint32_t role);
    static constexpr uint32_t kPetListCmd = 124;
    static constexpr uint32_t kActionCmd = 140;
    static constexpr uint32_t kHarvestAction = 4;
    static constexpr uint32_t kPetPile = 21;

    // Pet pile attributes: 0 the pet id, 1 the state (1 a trial whose end counts), 2 the type, 3 the
    // trial end (0 owned for good), 4 the server second its harvest started. One page, the last.
    static Bytes PetListBody(const std::vector<PeerOwnedPet>& pets);
    // The pet list (124) is answered with these pets from now on.
    static void UsePets(GameServerPeer& peer, const std::vector<PeerOwnedPet>& pets);
    // The pet ids of the harvest actions (140, kind 4) the peer received, in order.
    static std::vector<uint64_t> Harvested(const GameServerPeer& peer);
    // The peer answers both lists with these holdings from now on.
    static void Use(GameServerPeer& peer, const std::vector<PeerOwnedItem>& roles,
                    const std::vector<PeerOwnedItem>& mounts);
};

} // namespace testpeers
