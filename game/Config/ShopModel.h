#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "PkgCS.h"
#include "SerializableObject.h"

namespace HalvornGame {

// The shop: the item table the server sends, and the mapping between special props and their shop
// items.
class ShopModel : public SerializableObject {
public:
    static constexpr uint32_t kFirstPropItemId = 3001;
    // Special prop 7 means none.
    static constexpr int32_t kPropTypeNone = 7;

    // The shop item of a special prop; 0 for none.
    static uint32_t GetItemIDFromSPropsType(int32_t type) {
        return type >= 0 && type < kPropTypeNone ? kFirstPropItemId + static_cast<uint32_t>(type) : 0;
    }
    static int32_t GetSPropsTypeFromItemID(uint32_t itemId) {
        return static_cast<int32_t>(itemId - kFirstPropItemId);
    }

    // Whether a role is on sale (the relay draws only those). Until the item table arrives every
    // role 1 to 9 counts as published.
    // TODO(ShopModel): answer from the item table.
    static bool IsRolePublished(int32_t role) {
        return role >= 1 && role <= kRoleCount && (PublishedRoles() & (1u << role)) != 0;
    }
    static void SetRolePublished(int32_t role, bool published) {
        if (role < 1 || role > kRoleCount) {
            return;
        }
        if (published) {
            PublishedRoles() |= 1u << role;
        } else {
            PublishedRoles() &= ~(1u << role);
        }
    }

    // The shop activities the server announced last.
    static void ClearActivityDataVec();
    static void CreateActivity(const PkgCS::CSActivityNtf& notify);
    static size_t GetActivityCount();
    // Null past the end.
    static const PkgCS::CSActivityData* GetActivity(size_t i);

    ShopModel();
    ~ShopModel() override;

    // Null when the table has no such item.
    const PkgCS::ItemInfo* GetItemInfo(uint32_t itemId) const;
    // Adds the item, replacing one of the same id.
    void InsertItem(const PkgCS::ItemInfo& item);
    size_t GetItemCount() const { return mItems.size(); }
    // The item table becomes items.
    void ReplaceItems(std::map<uint32_t, PkgCS::ItemInfo> items);

    // The shop's default orders, rebuilt from the item table by each item's display order (its
    // third value, counted from 1). The commodities: items 3001-3999, and 5301-5999 that have a
    // display order, under display order - 1; of two with one display order the lower id stays.
    void RefreshCommodityDefaultOrder();
    // Roles (items 6001-6999) and mounts (items above 7000) that have a display order, in it.
    void RefreshRolesDefaultOrder();
    void RefreshMountsDefaultOrder();
    const std::map<int32_t, uint32_t>& GetCommodityDefaultOrder() const { return mCommodityDefaultOrder; }
    const std::vector<uint32_t>& GetRolesOrder() const { return mRolesOrder; }
    const std::vector<uint32_t>& GetMountsOrder() const { return mMountsOrder; }

    // The item table only: u32 count; per item ascending {u32 id, u32 id, name and description as
    // a u32 length and the bytes, coin price, crystal price, display order, mark}. A read replaces
    // the whole table.
    bool DoSerialization(NPBinaryStream* stream, bool read) override;

private:
    static constexpr int32_t kRoleCount = 9;
    // Bit r set: role r is published.
    static uint32_t& PublishedRoles() {
        static uint32_t roles = 0x3FEu;
        return roles;
    }

    // The item ids with a display order in [first, last], in display order.
    std::vector<uint32_t> OrderOf(uint32_t first, uint32_t last) const;

    std::map<uint32_t, PkgCS::ItemInfo> mItems;
    std::map<int32_t, uint32_t> mCommodityDefaultOrder; // display order - 1 -> item id
    std::vector<uint32_t> mRolesOrder;
    std::vector<uint32_t> mMountsOrder;
};

} // namespace HalvornGame
