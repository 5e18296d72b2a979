/*
 * Answers the selection screens' questions about roles and mounts through one interface, with the
 * mount flag choosing the tables to read. Owned state comes from the player's profile, names and
 * levels from the role or mount model, and list order and items for sale from the shop model.
 * Nothing is cached, and a missing manager or model gives an empty or neutral result, so callers
 * need no checks of their own.
 */
#include "SelectionKind.h"

#include "ConfigCenter.h"
#include "GameUtils.h"
#include "MountsModel.h"
#include "PlayerData.h"
#include "PlayerModel.h"
#include "ProfileManager.h"
#include "ShopModel.h"
#include "StrUtils.h"

namespace HalvornGame {

namespace {

const ShopModel* SelectionKindShop() {
    return ConfigCenter::self != nullptr ? ConfigCenter::self->GetShopModel() : nullptr;
}

// Null covers both a missing table and a type the table does not describe.
const MountsDesc* SelectionKindMount(uint32_t type) {
    const MountsModel* mounts =
        ConfigCenter::self != nullptr ? ConfigCenter::self->GetMountsModel() : nullptr;
    return mounts != nullptr ? mounts->GetMountsDesc(static_cast<int32_t>(type)) : nullptr;
}

const PlayerDesc* SelectionKindRole(uint32_t type) {
    const PlayerModel* roles = ConfigCenter::self != nullptr ? ConfigCenter::self->GetPlayerModel() : nullptr;
    return roles != nullptr ? roles->GetPlayerDesc(static_cast<int32_t>(type)) : nullptr;
}

} // namespace

SelectionRecord SelectionKind::RecordOf(uint32_t type) const {
    SelectionRecord record;
    if (ProfileManager::self == nullptr) {
        // Without a profile the caller gets a default-constructed record.
        return record;
    }
    const PlayerData& player = ProfileManager::self->GetPlayerData();
    if (mount) {
        const MountsData data = player.GetMountsData(static_cast<int32_t>(type));
        record = {data.state, data.level, data.expiry};
    } else {
        const RoleData data = player.GetRoleData(static_cast<int32_t>(type));
        record = {data.state, data.level, data.expiry};
    }
    return record;
}

bool SelectionKind::Described(uint32_t type) const {
    return mount ? SelectionKindMount(type) != nullptr : SelectionKindRole(type) != nullptr;
}

std::string SelectionKind::NameOf(uint32_t type) const {
    if (mount) {
        const MountsDesc* desc = SelectionKindMount(type);
        return desc != nullptr ? StrUtils::TableText(desc->name) : std::string();
    }
    const PlayerDesc* desc = SelectionKindRole(type);
    return desc != nullptr ? StrUtils::TableText(desc->name) : std::string();
}

std::string SelectionKind::IntroOf(uint32_t type) const {
    if (mount) {
        const MountsDesc* desc = SelectionKindMount(type);
        std::string intro = desc != nullptr ? StrUtils::TableText(desc->introduction) : std::string();
        // Mount introductions mark line breaks with "@": "Fast@Light" becomes two lines. Role
        // introductions are returned without this step.
        replace_string(intro, "@", "\n");
        return intro;
    }
    const PlayerDesc* desc = SelectionKindRole(type);
    return desc != nullptr ? StrUtils::TableText(desc->introduction) : std::string();
}

uint32_t SelectionKind::MaxLevelOf(uint32_t type) const {
    if (ConfigCenter::self == nullptr) {
        // Zero means that no level limit could be looked up.
        return 0;
    }
    if (mount) {
        const MountsModel* mounts = ConfigCenter::self->GetMountsModel();
        return mounts != nullptr ? mounts->MaxLevel(static_cast<int32_t>(type)) : 0;
    }
    const PlayerModel* roles = ConfigCenter::self->GetPlayerModel();
    return roles != nullptr ? roles->MaxLevel(static_cast<int32_t>(type)) : 0;
}

uint32_t SelectionKind::LevelUpItem(uint32_t level) const {
    // The shop sells a role's next level under the current level, a mount's 400 further on.
    constexpr uint32_t kMountLevelItems = 400;
    // At level 3 a role's upgrade is item 3 and a mount's is item 403.
    return mount ? level + kMountLevelItems : level;
}

uint32_t SelectionKind::TypeAt(uint32_t index) const {
    const ShopModel* shop = SelectionKindShop();
    // The shop takes 16-bit positions. Without the range test, 65536 would narrow to 0 and return
    // the type at position 0.
    if (shop == nullptr || index > 0xFFFFu) {
        return 0;
    }
    const auto at = static_cast<uint16_t>(index);
    return mount ? shop->GetMountsTypeFromItemOrder(at) : shop->GetRoleTypeFromItemOrder(at);
}

int32_t SelectionKind::PositionOf(uint32_t type) const {
    const ShopModel* shop = SelectionKindShop();
    // Type 0 is what TypeAt returns for no entry, so it has no position; -1 keeps that apart from
    // the valid position 0. Types above 16 bits are refused because narrowing would turn them into
    // other types.
    if (shop == nullptr || type == 0 || type > 0xFFFFu) {
        return -1;
    }
    const auto of = static_cast<uint16_t>(type);
    return mount ? shop->GetItemOrderFromMountsType(of) : shop->GetItemOrderFromRoleType(of);
}

const PkgCS::ItemInfo* SelectionKind::ShopItemOf(uint32_t type) const {
    // Item ids for a kind run from its shopBase: with a base of 1000, type 7 is looked up as item
    // 1007.
    return ShopItem(shopBase + type);
}

const PkgCS::ItemInfo* SelectionKind::ShopItem(uint32_t itemId) {
    const ShopModel* shop = SelectionKindShop();
    return shop != nullptr ? shop->GetItemInfo(itemId) : nullptr;
}

} // namespace HalvornGame
