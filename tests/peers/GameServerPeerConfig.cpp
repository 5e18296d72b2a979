#include "GameServerPeerConfig.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace testpeers {

namespace {

constexpr uint32_t kReplyCmd = 127;
// The union's current version, and each list's capacity by kind (kind 0 is one record).
constexpr uint16_t kConfigVersion = 16;
constexpr uint32_t kCapacity[GameServerPeerConfig::kKinds] = {1,  20, 80,  60,  80, 20,
                                                              60, 60, 256, 256, 64, 16};

// The records of kinds 6 to 11 are u32 values only, the same at every version.
template <size_t N> void PutValues(Bytes& out, const std::array<uint32_t, N>& values, uint16_t) {
    GameServerPeerCodec::PutU32s(out, values);
}

// A list member: its count, then the records [start, end) of records; end and the total come back.
template <typename Record, typename Put>
Bytes ListPage(const std::vector<Record>& records, uint32_t start, uint32_t count, uint16_t cut, Put put,
               uint64_t& end) {
    const uint64_t n = records.size();
    const uint64_t first = std::min<uint64_t>(start, n);
    end = std::min<uint64_t>(first + count, n);
    Bytes out;
    GameServerPeerCodec::PutU32(out, static_cast<uint32_t>(end - first));
    for (uint64_t i = first; i < end; ++i) {
        put(out, records[i], cut);
    }
    return out;
}

// The client shows the names and descriptions it is sent in the player's language when they are
// keys of its language table, as the shipped tables write them.
std::string ShopNameKey(uint32_t itemId) {
    return "Shop_Name_" + std::to_string(itemId);
}

std::string ShopDescKey(uint32_t itemId) {
    return "Shop_Desc_" + std::to_string(itemId);
}

std::string PetNameKey(uint32_t petType) {
    return "Pet_Name_" + std::to_string(petType);
}

// The record's first field is the key the client keeps it under: the pet type that the owned pets'
// piles name.
PeerPetConfig Pet(uint32_t petType, const std::string& name, uint32_t value1) {
    PeerPetConfig pet;
    pet.petId = petType;
    pet.text1 = name;
    pet.value1 = value1;
    pet.value2 = 1;
    pet.value3 = 0.5f;
    pet.value4 = 0.25f;
    pet.value5 = 1.0f;
    pet.value8 = 3;
    pet.value10 = 2.0f;
    pet.text2 = PetNameKey(petType);
    return pet;
}

PeerDailyReward Reward(uint32_t day, const std::string& gift) {
    PeerDailyReward reward;
    reward.value1 = day;
    reward.value2 = 1;
    reward.text1 = "Week_Day" + std::to_string(day);
    reward.values1[0] = day * 100;
    reward.text3 = gift;
    return reward;
}

// ---- The demo catalogue ----

PeerShopItem CatalogueItem(uint32_t itemId, const std::string& name, const std::string& description,
                           uint32_t coins, uint32_t crystals, uint32_t order = 0, uint32_t mark = 0) {
    PeerShopItem item;
    item.itemId = itemId;
    item.text1 = name;
    item.text2 = description;
    item.value1 = coins;
    item.value2 = crystals;
    item.value3 = order;
    item.value4 = mark;
    return item;
}

// An item of the catalogue under its text keys.
PeerShopItem CatalogueKeyedItem(uint32_t itemId, uint32_t coins, uint32_t crystals, uint32_t order = 0,
                                uint32_t mark = 0) {
    return CatalogueItem(itemId, ShopNameKey(itemId), ShopDescKey(itemId), coins, crystals, order, mark);
}

std::vector<PeerShopItem> CatalogueShop() {
    std::vector<PeerShopItem> items;
    for (uint32_t n = 1; n <= 25; ++n) {
        items.push_back(CatalogueKeyedItem(n, 500 * n, 0));
    }
    for (uint32_t n = 1; n <= 25; ++n) {
        items.push_back(CatalogueKeyedItem(400 + n, 800 * n, 0));
    }
    // The run props in their special prop order: item 3001 + type.
    const uint32_t propCoins[] = {300, 200, 400, 350, 250, 500, 450};
    for (uint32_t i = 0; i < 7; ++i) {
        items.push_back(CatalogueKeyedItem(3001 + i, propCoins[i], 0, i + 1));
    }
    // Coin and heart packs: the quantity is the number their names start with.
    for (uint32_t n = 1; n <= 5; ++n) {
        items.push_back(CatalogueKeyedItem(4000 + n, 0, 10 * n));
    }
    for (uint32_t n = 1; n <= 5; ++n) {
        items.push_back(CatalogueKeyedItem(5000 + n, 0, 5 * n));
    }
    // A point pack's name lists its numbers: kind, validity in seconds, points granted.
    items.push_back(CatalogueItem(5301, "1;86400;100", "TEXT_PointPack_1", 0, 20));
    items.push_back(CatalogueItem(5302, "2;604800;800", "TEXT_PointPack_2", 0, 120));
    for (uint32_t i = 0; i < 9; ++i) {
        // The first role comes with the account; the others cost crystals, the newest marked.
        items.push_back(CatalogueKeyedItem(6001 + i, 0, i == 0 ? 0 : 50 + 25 * i, i + 1, i == 8 ? 1 : 0));
    }
    for (uint32_t i = 0; i < 8; ++i) {
        items.push_back(
            CatalogueKeyedItem(7001 + i, i < 3 ? 20000 + 10000 * i : 0, i < 3 ? 0 : 80 + 20 * i, i + 1));
    }
    return items;
}

// A pet of the catalogue: how it moves, its skill (power-up and chance; -1 none) and what it
// harvests (kind 0 coins, 2 crystals, 3 a shop item, -1 nothing). Its name, skill description and
// hint are the keys the shipped pet table uses.
PeerPetConfig CataloguePet(uint32_t petType, const std::string& resName, uint32_t actionType,
                           int32_t skillProp, float skillChance, int32_t produceKind, uint32_t produceItem,
                           uint32_t produceAmount, float matchPointBonus) {
    PeerPetConfig pet;
    pet.petId = petType;
    pet.text1 = resName;
    pet.value1 = actionType;
    pet.value2 = petType < 24 ? 1 : 3;                   // rarity
    pet.value3 = 0.05f;                                  // coins
    pet.value4 = 0.02f * static_cast<float>(actionType); // score
    pet.value5 = 0.5f;                                   // sprint seconds
    pet.value6 = 0.0f;
    pet.value7 = 1.0f; // magnet seconds
    pet.value8 = 1;    // fly stars unchanged
    pet.value9 = 0.0f;
    pet.value10 = 1.0f;
    pet.value14 = 0;
    pet.text2 = PetNameKey(petType);
    pet.text3 = skillProp < 0 ? "" : "Pet_Skill_" + std::to_string(petType);
    pet.value15 = static_cast<uint32_t>(skillProp);
    pet.value16 = GameServerPeerCodec::FloatBits(skillChance);
    pet.text4 = skillProp < 0 ? "" : "Pet_Hint_" + std::to_string(petType);
    pet.value17 = skillProp < 0 ? 0 : 8; // the number in the description
    pet.value18 = GameServerPeerCodec::FloatBits(matchPointBonus);
    // Intimate with the role and the mount of its own number, and with role 1.
    const uint32_t partner = (petType - 1) % 8 + 1;
    pet.text5 = partner == 1 ? "1" : "1;" + std::to_string(partner);
    pet.values1[0] = 1;
    pet.values1[1] = partner == 1 ? 0 : partner;
    pet.text6 = std::to_string(partner);
    pet.values2[0] = partner;
    pet.value19 = GameServerPeerCodec::FloatBits(0.1f);  // intimate bonus
    pet.value20 = GameServerPeerCodec::FloatBits(0.05f); // background bonus
    pet.value21 = GameServerPeerCodec::FloatBits(0.0f);
    pet.value22 = static_cast<uint32_t>(produceKind);
    if (produceKind >= 0) {
        pet.text7 = std::to_string(produceItem);
        pet.values3[0] = produceItem;
        pet.text8 = std::to_string(produceAmount);
        pet.values4[0] = produceAmount;
        pet.value23 = 8; // hours between harvests
    }
    pet.value26 = skillProp < 0 ? 0 : 8; // seconds the skill lasts
    pet.value27 = 1;                     // preferred background
    return pet;
}

// A mount level: the level, its eight additions (f32 patterns) and the carried value.
PeerLevelEffect CatalogueMountLevel(uint32_t level) {
    const float l = static_cast<float>(level);
    const float additions[8] = {0.2f * l, 0.1f * l,  0.01f * l, 0.2f * l,
                                0.3f * l, 0.01f * l, 0.01f * l, 0.0f};
    PeerLevelEffect effect;
    effect.values[0] = level;
    for (size_t i = 0; i < 8; ++i) {
        effect.values[i + 1] = GameServerPeerCodec::FloatBits(additions[i]);
    }
    effect.values[9] = level;
    effect.text = "Level " + std::to_string(level);
    return effect;
}

// A role level as the shipped role level table holds it: the level, then as f32 patterns the
// magnet, ladder, third, invincible and fly times, the score and coin additions and the eighth
// value, each growing by its step from level 1; then the level.
PeerLevelEffect CatalogueRoleLevel(uint32_t level) {
    // In double, then rounded once: the figure the table's decimal text gives.
    const double steps = static_cast<double>(level - 1);
    const double figures[8] = {5.0 + 0.2 * steps,  5.0 + 0.2 * steps, 0.01 * steps, 5.0 + 0.2 * steps,
                               1.0 + 0.05 * steps, 0.01 * steps,      0.01 * steps, 0.0};
    PeerLevelEffect effect;
    effect.values[0] = level;
    for (size_t i = 0; i < 8; ++i) {
        effect.values[i + 1] = GameServerPeerCodec::FloatBits(static_cast<float>(figures[i]));
    }
    effect.values[9] = level;
    effect.text = "Level " + std::to_string(level);
    return effect;
}

PeerDailyReward CatalogueReward(uint32_t day, const std::string& gift) {
    PeerDailyReward reward;
    reward.value1 = day;
    reward.value2 = day;
    reward.text1 = "Week_Day" + std::to_string(day);
    reward.text3 = gift;
    return reward;
}

} // namespace

std::string GameServerPeerConfig::CatalogueMd5(uint32_t kind) {
    char tail[3];
    std::snprintf(tail, sizeof(tail), "%02x", kind & 0xFFu);
    std::string md5;
    for (int i = 0; i < 15; ++i) {
        md5 += "c4";
    }
    return md5 + tail;
}

PeerConfigSet GameServerPeerConfig::DemoCatalogue() {
    PeerConfigSet set = DemoSet();
    // The web page a newcomer can open from About, and the official site, which stays hidden:
    // addresses of a reserved name, so no real site is ever named.
    set.common.urlList = {{1, 1, "https://demo.halvorn.example/"},
                          {2, 0, "https://demo.halvorn.example/about"}};
    set.shopItems = CatalogueShop();
    set.pets = {
        // The match-point bonuses are the shipped pet table's.
        CataloguePet(1, "Pup", 1, -1, 0.0f, 0, 0, 200, 0.0f),
        CataloguePet(2, "Kit", 2, -1, 0.0f, 2, 0, 2, 0.0f),
        CataloguePet(24, "Creature", 1, 1, 0.2f, 3, 3003, 1, 0.05f),
        CataloguePet(25, "Creature", 2, 4, 0.25f, -1, 0, 0, 0.1f),
    };
    set.roleLevels.clear();
    for (uint32_t level = 1; level <= kCatalogueRoleLevels; ++level) {
        set.roleLevels.push_back(CatalogueRoleLevel(level));
    }
    set.roleInfos.clear();
    for (uint32_t role = 1; role <= kCatalogueRoles; ++role) {
        set.roleInfos.push_back({{role, kCatalogueRoleLevels}});
    }
    // Up to the highest top level of any mount, mount 1's: every level a mount can reach has its record.
    set.mountLevels.clear();
    for (uint32_t level = 1; level <= kCatalogueMount1MaxLevel; ++level) {
        set.mountLevels.push_back(CatalogueMountLevel(level));
    }
    set.mountInfos = {{{1, kCatalogueMount1MaxLevel}}};
    for (uint32_t mount = 2; mount <= 8; ++mount) {
        set.mountInfos.push_back({{mount, kCatalogueMountLevels}});
    }
    // Unused, mount type, level, first and second value.
    set.mountParams.clear();
    for (uint32_t mount = 4; mount <= 8; ++mount) {
        for (uint32_t level = 1; level <= kCatalogueMountLevels; ++level) {
            const uint32_t first = mount == 8 ? 1 + level / 5 : 10 * level;
            const uint32_t second = mount == 8 ? 2 + level / 5 : (level + 2) / 4;
            set.mountParams.push_back({{0, mount, level, first, second}});
        }
    }
    set.loginRewards = {
        CatalogueReward(1, "0,0,500"),         CatalogueReward(2, "2,0,5"),
        CatalogueReward(3, "3,3001;3002,1;1"), CatalogueReward(4, "1,0,2"),
        CatalogueReward(5, "0,0,1000"),        CatalogueReward(6, "2,0,10"),
        CatalogueReward(7, "3,3006,1|2,0,20"),
    };
    for (uint32_t kind : {1u, 2u, 3u, 4u, 8u, 9u}) {
        set.md5[kind] = CatalogueMd5(kind);
    }
    return set;
}

std::vector<PeerActivity> GameServerPeerConfig::DemoActivities(uint64_t now) {
    constexpr uint64_t kHour = 3600;
    constexpr uint64_t kDay = 24 * kHour;
    const uint64_t start = now > kHour ? now - kHour : 0;
    PeerActivity sale;
    sale.activityId = kCatalogueSaleId;
    sale.startTime = start;
    sale.endTime = now + kDay;
    sale.type = 4;
    sale.discounts = {{3001, 80}, {3002, 50}};
    PeerActivity box;
    box.activityId = kCatalogueBoxActivityId;
    box.startTime = start;
    box.endTime = now + kDay;
    box.type = 7;
    box.box.boxId = kCatalogueBoxId;
    box.box.iconFrame = 1;
    box.box.coinPrice = 600;
    box.box.name = "Shop_Box_Name_1";
    box.box.description = "Shop_Box_Desc_1";
    box.box.contents = {{3001, 2}, {9999, 1}};
    return {sale, box};
}

PeerShopItem GameServerPeerConfig::ShopItem(uint32_t index) {
    const std::string number = std::to_string(index + 1);
    const uint32_t itemId = 3001 + index;
    // Past the run props no key of the client names the item: a long list's filler.
    const bool keyed = index < kRunProps;
    return CatalogueItem(itemId, keyed ? ShopNameKey(itemId) : "Item " + number,
                         keyed ? ShopDescKey(itemId) : "Shop item " + number, 100 + 10 * index, index % 2, 0,
                         index + 1);
}

std::string GameServerPeerConfig::DemoMd5(uint32_t kind) {
    char tail[3];
    std::snprintf(tail, sizeof(tail), "%02x", kind & 0xFFu);
    std::string md5;
    for (int i = 0; i < 15; ++i) {
        md5 += "a5";
    }
    return md5 + tail;
}

PeerConfigSet GameServerPeerConfig::DemoSet() {
    PeerConfigSet set;
    PeerCommonCfg& c = set.common;
    c.value1 = 3;
    c.value2 = 5;
    c.value3 = 10;
    c.text1 = "cfg";
    c.value4 = 7;
    c.text2 = "Welcome";
    c.value5 = 1;
    c.value6 = 2;
    c.value7 = 3;
    c.value8 = 4;
    c.value9 = 5;
    c.value10 = 6;
    c.value11 = 0x00020001; // two 16-bit values: 1 below, 2 above
    c.value12 = 12;
    c.value13 = 13;
    c.value14 = 14;
    c.urlList = {{1, 1, "http://127.0.0.1/a"}, {2, 0, "http://127.0.0.1/b"}};
    c.revive = {1, {{1, 10}, {2, 20}}};
    c.pvex = {2, 3, 1};
    c.newFlag = {1, 1, 1};
    c.fpsControl = {1, 1000, 6, 20};
    c.value15 = 100;
    c.challengeReward = {10, 20, 30, 40};
    c.value16 = 15;
    c.value17 = 17;
    c.revive2 = {2, {{1, 30}}};
    for (uint32_t i = 0; i < 3; ++i) {
        set.shopItems.push_back(ShopItem(i));
    }
    // Level records as the client keeps them: the level, then f32 patterns (whole numbers here
    // would read as tiny denormals), then the carried value.
    for (uint32_t level = 1; level <= 5; ++level) {
        set.roleLevels.push_back(CatalogueRoleLevel(level));
    }
    set.pets = {Pet(1, "Pup", 1), Pet(2, "Kit", 2)};
    set.mountLevels = {CatalogueMountLevel(1), CatalogueMountLevel(2)};
    set.loginRewards = {Reward(1, "1,0,100"), Reward(2, "3,3001;3002,1;2")};
    set.roleInfos = {{{1, 1}}, {{2, 1}}, {{3, 0}}};
    set.mountInfos = {{{1, 1}}, {{2, 0}}};
    // Unused, role type, level, two values.
    set.roleParams = {{{0, 1, 1, 100, 200}}, {{0, 1, 2, 110, 220}}, {{0, 2, 1, 120, 240}}};
    set.mountParams = {{{0, 1, 1, 50, 60}}};
    // Half-hour slot, open flag, then three player counts.
    set.pvpTimes = {{{38, 1, 500, 620, 710}}, {{39, 1, 400, 530, 480}}};
    set.pvpRewards = {{{1, 0, 1, 100, 10, 5, 3, 1, 0, 0, 0}}, {{2, 1, 2, 20, 5, 2, 1, 2, 0, 0, 0}}};
    for (uint32_t kind : {1u, 2u, 3u, 4u, 8u, 9u}) {
        set.md5[kind] = DemoMd5(kind);
    }
    return set;
}

bool GameServerPeerConfig::ShopPrice(uint32_t itemId, uint32_t& coins, uint32_t& crystals) const {
    if (!mSet) {
        return false;
    }
    for (const PeerShopItem& item : mConfig.shopItems) {
        if (item.itemId == itemId) {
            coins = item.value1;
            crystals = item.value2;
            return true;
        }
    }
    return false;
}

uint32_t GameServerPeerConfig::BonusPoints(uint32_t points, float bonus) {
    const float raised = static_cast<float>(points) * (1.0f + bonus);
    if (!(raised > 0.0f)) {
        return 0;
    }
    return raised >= 4294967296.0f ? UINT32_MAX : static_cast<uint32_t>(raised);
}

uint32_t GameServerPeerConfig::MatchPoints(uint32_t points, uint32_t petType) const {
    float bonus = 0.0f;
    if (mSet && petType != 0) {
        for (const PeerPetConfig& pet : mConfig.pets) {
            if (pet.petId == petType) {
                // value18 carries the pet's match-point bonus as a float's bits.
                std::memcpy(&bonus, &pet.value18, sizeof bonus);
                break;
            }
        }
    }
    return BonusPoints(points, bonus);
}

bool GameServerPeerConfig::PetHarvest(uint32_t petType, PeerCredit& credit) const {
    // The pet table's harvest kinds: 0 coins, 2 crystals, 3 a shop item; others bring nothing.
    constexpr uint32_t kCoins = 0;
    constexpr uint32_t kCrystals = 2;
    constexpr uint32_t kShopItem = 3;
    if (!mSet) {
        return false;
    }
    for (const PeerPetConfig& pet : mConfig.pets) {
        if (pet.petId != petType) {
            continue;
        }
        const uint32_t amount = pet.values4[0];
        switch (pet.value22) {
            case kCoins:
                credit.coins = amount;
                break;
            case kCrystals:
                credit.crystals = amount;
                break;
            case kShopItem:
                credit.items[pet.values3[0]] = amount;
                break;
            default:
                return false;
        }
        return amount != 0;
    }
    return false;
}

uint32_t GameServerPeerConfig::HarvestSeconds(uint32_t petType) const {
    constexpr uint32_t kSecondsPerHour = 3600;
    for (const PeerPetConfig& pet : mConfig.pets) {
        if (mSet && pet.petId == petType) {
            return pet.value23 * kSecondsPerHour;
        }
    }
    return 0;
}

void GameServerPeerConfig::SetConfig(const PeerConfigSet& set) {
    mConfig = set;
    mSet = true;
}

void GameServerPeerConfig::SetFault(uint32_t kind, uint32_t start, PeerConfigFault fault) {
    mFaults[{kind, start}] = fault;
}

PeerConfigFault GameServerPeerConfig::FaultFor(uint32_t kind, uint32_t start) const {
    for (uint32_t key : {start, kAnyStart}) {
        const auto found = mFaults.find({kind, key});
        if (found != mFaults.end() && found->second != PeerConfigFault::None) {
            return found->second;
        }
    }
    return PeerConfigFault::None;
}

Bytes GameServerPeerConfig::Member(uint32_t kind, uint32_t start, uint32_t count, uint16_t cut,
                                   bool& lastPage) const {
    count = std::min(count, kCapacity[kind]);
    uint64_t end = 0;
    uint64_t total = 0;
    Bytes out;
    switch (kind) {
        case 0:
            // One record: an empty page still carries the construct defaults.
            GameServerPeerCodec::PutCommonCfg(out, count > 0 ? mConfig.common : PeerCommonCfg{}, cut);
            lastPage = true;
            return out;
        case 1:
            out = ListPage(mConfig.shopItems, start, count, cut, GameServerPeerCodec::PutShopItem, end);
            total = mConfig.shopItems.size();
            break;
        case 2:
        case 4: {
            const auto& levels = kind == 2 ? mConfig.roleLevels : mConfig.mountLevels;
            out = ListPage(levels, start, count, cut, GameServerPeerCodec::PutLevelEffect, end);
            total = levels.size();
            break;
        }
        case 3:
            out = ListPage(mConfig.pets, start, count, cut, GameServerPeerCodec::PutPetConfig, end);
            total = mConfig.pets.size();
            break;
        case 5:
            out = ListPage(mConfig.loginRewards, start, count, cut, GameServerPeerCodec::PutDailyReward, end);
            total = mConfig.loginRewards.size();
            break;
        case 6:
        case 7: {
            const auto& infos = kind == 6 ? mConfig.roleInfos : mConfig.mountInfos;
            out = ListPage(infos, start, count, cut, PutValues<2>, end);
            total = infos.size();
            break;
        }
        case 8:
        case 9:
        case 10: {
            const auto& rows = kind == 8   ? mConfig.roleParams
                               : kind == 9 ? mConfig.mountParams
                                           : mConfig.pvpTimes;
            out = ListPage(rows, start, count, cut, PutValues<5>, end);
            total = rows.size();
            break;
        }
        default:
            out = ListPage(mConfig.pvpRewards, start, count, cut, PutValues<11>, end);
            total = mConfig.pvpRewards.size();
            break;
    }
    lastPage = end >= total;
    return out;
}

bool GameServerPeerConfig::Answer(uint32_t cmdId, const Bytes& body, uint16_t version, uint32_t& replyCmd,
                                  Bytes& reply) const {
    PeerConfigRequest request;
    if (cmdId != kRequestCmd || !mSet || !GameServerPeerCodec::ReadConfigRequest(body, request)) {
        return false;
    }
    const uint32_t kind = request.kind;
    const PeerConfigFault fault = FaultFor(kind, request.start);
    if (fault == PeerConfigFault::Unanswered) {
        return false;
    }
    replyCmd = kReplyCmd;
    if (kind >= kKinds) {
        // The union has no member for it: nothing but the result and an empty md5.
        reply = GameServerPeerCodec::ConfigReplyBody(kConfigFailure, 1, kind, {}, "");
        return true;
    }
    const uint16_t cut = GameServerPeerCodec::CutVersion(version, kConfigVersion);
    // A reader older than the member reads nothing of it.
    const bool carried = GameServerPeerCodec::ConfigMemberSince(kind) <= cut;
    const std::string& md5 = mConfig.md5[kind];
    bool lastPage = true;
    const auto member = [&](uint32_t start, uint32_t count) {
        bool last = true;
        Bytes bytes = Member(kind, start, count, cut, last);
        if (!carried) {
            return Bytes{};
        }
        lastPage = last;
        return bytes;
    };
    if (fault == PeerConfigFault::Failed) {
        reply = GameServerPeerCodec::ConfigReplyBody(kConfigFailure, 1, kind, member(0, 0), "");
    } else if (fault == PeerConfigFault::EmptyPage) {
        reply = GameServerPeerCodec::ConfigReplyBody(0, 0, kind, member(0, 0), md5);
    } else if (!md5.empty() && request.md5 == md5) {
        reply = GameServerPeerCodec::ConfigReplyBody(kUnchanged, 1, kind, member(0, 0), md5);
    } else {
        // The global configuration is one record whatever the page size.
        const Bytes page = member(request.start, kind == 0 ? 1 : request.pageSize);
        reply = GameServerPeerCodec::ConfigReplyBody(0, lastPage ? 1 : 0, kind, page, md5);
    }
    return true;
}

std::pair<uint32_t, uint32_t> GameServerPeerConfig::ChallengeReward(bool won) const {
    if (!mSet) {
        return {0, 0};
    }
    // The client reads the winner's coins from value15 and, in order, the loser's coins, the
    // winner's points and the loser's points from the challenge rewards.
    const auto& common = mConfig.common;
    return won ? std::make_pair(common.value15, common.challengeReward[1])
               : std::make_pair(common.challengeReward[0], common.challengeReward[2]);
}

} // namespace testpeers
