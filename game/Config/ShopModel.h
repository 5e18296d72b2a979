#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "PkgCS.h"
#include "SerializableObject.h"
#include "StrUtils.h"

namespace HalvornGame {

// The time window of one shop activity, in seconds of server time.
struct LocalActivityInfo {
    uint64_t activityId = 0;
    uint64_t startTime = 0;
    uint64_t endTime = 0;
};

// One shop activity's content: a sale (type 4, mShopItemDiscount) or a gift box (type 7,
// mShopPackInfo), by the type it arrived with.
struct LocalActivityContent {
    uint64_t activityId = 0;
    PkgCS::UnionActivity content{};
};

// The shop: every buyable thing by item id (starting from the shipped table until the server's
// list arrives), the display orders of the preparation page's commodities, of the roles and of the
// mounts, and the sales and gift boxes of the last activity notification. ItemInfo's fields are,
// in order: id, name, description, coin price (value1), crystal price (value2), display order
// (value3, from 1; 0 = not listed) and mark (value4).
class ShopModel : public SerializableObject {
public:
    // A role or mount item in its list's order.
    struct ItemSortData {
        uint32_t sortKey = 0; // display order - 1
        uint32_t itemId = 0;
    };

    static constexpr uint32_t kFirstPropItemId = 3001;
    // Special prop 7 means none.
    static constexpr int32_t kPropTypeNone = 7;
    static constexpr uint32_t kRoleItemBase = 6000;
    static constexpr uint32_t kMountItemBase = 7000;
    // Gift box contents: a thing that is not a shop item (no item count is kept for it).
    static constexpr uint32_t kBoxNonShopItem = 9999;
    static constexpr uint32_t kNoDiscount = 100;
    // Activity types the shop reads.
    static constexpr int32_t kActivitySale = 4;
    static constexpr int32_t kActivityGiftBox = 7;
    // Bounds of a notification's lists, whatever their counts say.
    static constexpr int32_t kMaxActivities = 32;
    static constexpr int32_t kMaxActivityEntries = 10;
    // Positions of the commodity display order the preparation page shows.
    static constexpr int32_t kCommoditySlots = 9;
    // One record of the shipped table: id, name 64, description 64, four u32.
    static constexpr size_t kLocalInfoRecordSize = 148;

    // The shop item of a special prop; 0 for none.
    static uint32_t GetItemIDFromSPropsType(int32_t type) {
        return type >= 0 && type < kPropTypeNone ? kFirstPropItemId + static_cast<uint32_t>(type) : 0;
    }
    // The special prop of a shop item; 7 (none) for every id outside 3001..3007.
    static int32_t GetSPropsTypeFromItemID(uint32_t itemId) {
        const uint32_t type = itemId - kFirstPropItemId; // ids below 3001 wrap far above 7
        return type < static_cast<uint32_t>(kPropTypeNone) ? static_cast<int32_t>(type) : kPropTypeNone;
    }
    // One record of the shipped table as an item (texts cut to stay NUL-terminated).
    static PkgCS::ItemInfo DecodeLocalInfo(const uint8_t* bytes);
    // Ascending sort key; equal keys have no defined order.
    static bool SortItemFunc(const ItemSortData& a, const ItemSortData& b) { return a.sortKey < b.sortKey; }

    ShopModel();
    ~ShopModel() override;

    // Loads the shipped table (a missing or refused one leaves the table empty) and builds every
    // order.
    void Init();

    // Null when the table has no such item.
    const PkgCS::ItemInfo* GetItemInfo(uint32_t itemId) const;
    // Adds the item, replacing one of the same id.
    void InsertItem(const PkgCS::ItemInfo& item);
    size_t GetItemCount() const { return mItemInfoMap.size(); }

    // The pages of the server's list while they arrive; AdoptIncomingItems makes them the table.
    std::map<uint32_t, PkgCS::ItemInfo>& GetIncomingItems() { return mIncomingItemInfoMap; }
    void AdoptIncomingItems();

    // Commodities: items 3001-3999, and 5301-5999 that have a display order, under display order
    // - 1; of two with one display order the lower id keeps the place.
    void RefreshCommodityDefaultOrder();
    // The discounted commodities first, then the others, each in position order.
    void RefreshCommodityOrder();
    // Roles (items 6001-6999) and mounts (items above 7000) that have a display order, in it.
    void RefreshRolesDefaultOrder();
    void RefreshMountsDefaultOrder();
    const std::map<uint32_t, uint32_t>& GetCommodityDefaultOrder() const { return mCommodityDefaultOrder; }
    const std::vector<uint32_t>& GetCommodityOrder() const { return mCommodityOrder; }
    const std::vector<ItemSortData>& GetRolesOrder() const { return mRolesOrder; }
    const std::vector<ItemSortData>& GetMountsOrder() const { return mMountsOrder; }

    // The item at a position of the commodity display order; 0 past its end or past the page's
    // slots.
    uint32_t GetItemIDFromOrder(int32_t position) const;
    // Index of the role's (mount's) item in its order, -1 when absent; and back, 0 past the end.
    int32_t GetItemOrderFromRoleType(uint16_t role) const;
    uint16_t GetRoleTypeFromItemOrder(uint16_t index) const;
    int32_t GetItemOrderFromMountsType(uint16_t mount) const;
    uint16_t GetMountsTypeFromItemOrder(uint16_t index) const;
    // Whether the role is on sale (the relay draws only those).
    bool IsRolePublished(uint16_t role) const { return GetItemOrderFromRoleType(role) >= 0; }

    // Empties the activity times, gift boxes and sales.
    void ClearActivityDataVec();
    // Adds the notification's activities (at most 32, each list at most 10 entries), then
    // refreshes the commodity display order. An id already present keeps its first record.
    void CreateActivity(const PkgCS::CSActivityNtf* notify);
    // Whether the activity runs at the server's time now; an unknown one does not.
    bool InActivityTime(uint64_t activityId) const;
    // The item's sale percent now (100: none). The first sale entry naming the item decides: a
    // running sale sets activityId to itself; one that is not running leaves activityId alone; no
    // entry at all sets it to 0.
    uint32_t GetItemDiscount(uint32_t itemId, uint64_t& activityId) const;
    // The gift box, running or not; null when absent.
    const LocalActivityContent* GetCommodityBoxInfo(int32_t boxId) const;
    // The gift boxes running now, in ascending box id.
    std::vector<const LocalActivityContent*> GetValidCommodityBoxVec() const;
    const std::map<uint64_t, LocalActivityInfo>& GetActivityTimes() const { return mActivityTimeMap; }
    const std::vector<LocalActivityContent>& GetSales() const { return mDiscountVec; }

    // The item table only: u32 count; per item ascending {u32 id, u32 id, name and description as
    // a u32 length and the bytes, coin price, crystal price, display order, mark}. The texts are
    // written as they came (keys not yet in the player's language) and localized when read. A
    // read replaces the whole table, and a damaged stream leaves it as it was.
    bool DoSerialization(NPBinaryStream* stream, bool read) override;

private:
    void LoadLocalTable();
    // The items' name and description in the player's language, their sent texts kept.
    void LocalizeItems();
    std::vector<ItemSortData> SortedOrderOf(uint32_t first, uint32_t last) const;

    std::map<uint32_t, PkgCS::ItemInfo> mItemInfoMap;
    std::map<uint32_t, PkgCS::ItemInfo> mIncomingItemInfoMap;
    SentTexts mSentTexts;
    std::map<uint64_t, LocalActivityInfo> mActivityTimeMap;
    std::map<int32_t, LocalActivityContent> mCommodityBoxMap;
    std::vector<LocalActivityContent> mDiscountVec;
    std::map<uint32_t, uint32_t> mCommodityDefaultOrder; // position -> item id
    std::vector<ItemSortData> mRolesOrder;
    std::vector<ItemSortData> mMountsOrder;
    std::vector<uint32_t> mCommodityOrder;
};

} // namespace HalvornGame
