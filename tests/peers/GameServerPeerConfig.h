#pragma once

#include "GameServerPeerCodec.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace testpeers {

// The server's configuration by kind, as a scenario states it.
struct PeerConfigSet {
    PeerCommonCfg common;                             // kind 0
    std::vector<PeerShopItem> shopItems;              // kind 1
    std::vector<PeerLevelEffect> roleLevels;          // kind 2
    std::vector<PeerPetConfig> pets;                  // kind 3
    std::vector<PeerLevelEffect> mountLevels;         // kind 4
    std::vector<PeerDailyReward> loginRewards;        // kind 5
    std::vector<std::array<uint32_t, 2>> roleInfos;   // kind 6: type, value
    std::vector<std::array<uint32_t, 2>> mountInfos;  // kind 7: type, value
    std::vector<std::array<uint32_t, 5>> roleParams;  // kind 8
    std::vector<std::array<uint32_t, 5>> mountParams; // kind 9
    std::vector<std::array<uint32_t, 5>> pvpTimes;    // kind 10
    std::vector<std::array<uint32_t, 11>> pvpRewards; // kind 11
    std::array<std::string, 12> md5;                  // by kind; empty: never *unchanged*
};

// What a configuration request meets instead of its page.
enum class PeerConfigFault : uint8_t {
    None,
    Unanswered, // left without an answer
    Failed,     // answered with result kConfigFailure and no records
    EmptyPage,  // answered with result 0, no records and lastPage 0
};

/// The game server's configuration as the peer tells it: answers configuration requests (command
/// 126) by kind, page by page from the request's start and page size, with lastPage on the last
/// page and the kind's md5; a request carrying the kind's md5 is answered *unchanged* (result 1,
/// no records). Faults replace chosen pages.
class GameServerPeerConfig {
public:
    static constexpr uint32_t kRequestCmd = 126;
    static constexpr uint32_t kKinds = 12;
    static constexpr int32_t kUnchanged = 1;
    static constexpr int32_t kConfigFailure = -1;
    /// A fault for every page of its kind.
    static constexpr uint32_t kAnyStart = 0xFFFFFFFFu;

    /// A small set for every kind 0-11, with a 32-digit md5 for the cached kinds 1, 2, 3, 4, 8, 9.
    static PeerConfigSet DemoSet();
    /// The demo md5 of a cached kind: "a5" fifteen times, then the kind as two hex digits.
    static std::string DemoMd5(uint32_t kind);
    /// The index-th item (from 0) of a scenario's shop: item id 3001 + index, named by the client's
    /// text keys for the kRunProps run props and "Item N" past them.
    static PeerShopItem ShopItem(uint32_t index);
    static constexpr uint32_t kRunProps = 7;

    /// The demo account's catalogue, the one the shipped tables hold: shop items (role upgrades
    /// 1-25, mount upgrades 401-425, props 3001-3007, coin packs 4001-4005, crystal packs
    /// 5001-5005, point packs 5301-5302, roles 6001-6009, mounts 7001-7008), the shipped role
    /// level table (levels 1-25, level 1 and level 25 apart in every figure but the eighth) with
    /// top level 25 for roles 1-9, pets 1, 2, 24 and 25, mount levels 1-12, the parameters of
    /// mounts 4-8 at each level, login rewards for days 1-7, and maximum levels for mounts 1-8
    /// (mount 1: kCatalogueMount1MaxLevel, above the table's, with records up to it). The other
    /// kinds are DemoSet's; the cached kinds carry CatalogueMd5. Every text a page shows is a key
    /// of the client's language table, as in the shipped tables.
    static PeerConfigSet DemoCatalogue();
    /// The catalogue's md5 of a cached kind: "c4" fifteen times, then the kind as two hex digits.
    static std::string CatalogueMd5(uint32_t kind);
    /// The shop activities running at server time `now`: a sale (kCatalogueSaleId: item 3001 at
    /// 80 %, item 3002 at 50 %) and a gift box (kCatalogueBoxActivityId: box kCatalogueBoxId for
    /// coins, holding 3001 x2 and 9999 x1), both from an hour before now to a day after it.
    static std::vector<PeerActivity> DemoActivities(uint64_t now);
    static constexpr uint32_t kCatalogueMount1MaxLevel = 12;
    static constexpr uint32_t kCatalogueMountLevels = 10;
    static constexpr uint32_t kCatalogueRoleLevels = 25;
    static constexpr uint32_t kCatalogueRoles = 9;
    static constexpr uint64_t kCatalogueSaleId = 1;
    static constexpr uint64_t kCatalogueBoxActivityId = 2;
    static constexpr uint32_t kCatalogueBoxId = 10001;

    void UseDemoConfig() { SetConfig(DemoSet()); }
    void UseDemoCatalogue() { SetConfig(DemoCatalogue()); }
    void SetConfig(const PeerConfigSet& set);
    /// The shop's price of an item (coins, crystals); false when no configuration lists it.
    bool ShopPrice(uint32_t itemId, uint32_t& coins, uint32_t& crystals) const;
    /// What one harvest of a pet of petType brings: coins, crystals or a shop item; false when the
    /// pet table lacks the type or the pet harvests nothing.
    bool PetHarvest(uint32_t petType, PeerCredit& credit) const;
    /// The seconds between two harvests of a pet of petType (0 when the table lacks it).
    uint32_t HarvestSeconds(uint32_t petType) const;
    /// Requests of kind from record `start` (kAnyStart: all) meet fault instead of their page.
    void SetFault(uint32_t kind, uint32_t start, PeerConfigFault fault);
    /// The answer to a configuration request, for a reader of head version `version`. False when
    /// there is none: no configuration set, another command, an unreadable request, a page left
    /// unanswered.
    bool Answer(uint32_t cmdId, const Bytes& body, uint16_t version, uint32_t& replyCmd, Bytes& reply) const;

    /// A match's points as the player's result page shows them with the pet of petType: the
    /// points raised by the pet table's match-point bonus, truncated (the bonus, a fraction, is
    /// 0 for a pet the table lacks, without a configuration and for petType 0).
    uint32_t MatchPoints(uint32_t points, uint32_t petType) const;
    /// The same with the bonus given: points x (1 + bonus) in single precision, truncated, held
    /// within 0 and the largest u32.
    static uint32_t BonusPoints(uint32_t points, float bonus);

    /// What a friend challenge's reward pays the player (coins, points) by the configuration's
    /// challenge rewards: the winner's or the loser's; nothing without a configuration.
    std::pair<uint32_t, uint32_t> ChallengeReward(bool won) const;

private:
    PeerConfigFault FaultFor(uint32_t kind, uint32_t start) const;
    // The union member of `kind` with the records [start, start + count) that exist, and the
    // whether they reach the last record.
    Bytes Member(uint32_t kind, uint32_t start, uint32_t count, uint16_t cut, bool& lastPage) const;

    bool mSet = false;
    PeerConfigSet mConfig;
    std::map<std::pair<uint32_t, uint32_t>, PeerConfigFault> mFaults; // (kind, start)
};

} // namespace testpeers
