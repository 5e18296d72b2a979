#include "ShopModel.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "GameStrDef.h"
#include "NPCSSocketService.h"
#include "RecordStream.h"
#include "SormBinLoader.h"
#include "SormTableFormat.h"
#include "StrUtils.h"
#include "r3aLog.h"

namespace HalvornGame {

namespace {

// The id, both texts empty and the four numbers.
constexpr uint32_t kShopMinItemBytes = 4 * 7;

// Offsets of the shipped table's record.
constexpr size_t kShopLocalName = 4;
constexpr size_t kShopLocalDesc = 68;
constexpr size_t kShopLocalTextWidth = 64;
constexpr size_t kShopLocalNumbers = 132;

// No page lists more commodities than the id ranges hold; a display order beyond this is not
// valid data, and walking the positions up to it would fill the order with millions of gaps.
constexpr uint32_t kShopMaxPosition = 4096;

constexpr uint32_t kShopFirstProp = 3001;
constexpr uint32_t kShopLastProp = 3999;
constexpr uint32_t kShopFirstPointPack = 5301;
constexpr uint32_t kShopLastPointPack = 5999;
constexpr uint32_t kShopFirstRole = 6001;
constexpr uint32_t kShopLastRole = 6999;
constexpr uint32_t kShopFirstMount = 7001;
// Point exchanges start at 9000: they are no mounts even when they carry a display order.
constexpr uint32_t kShopLastMount = 8999;

void StreamShopItem(RecordStream& io, PkgCS::ItemInfo& item) {
    io.U32(item.itemId);
    io.Text(item.text1, sizeof(item.text1));
    io.Text(item.text2, sizeof(item.text2));
    io.U32(item.value1);
    io.U32(item.value2);
    io.U32(item.value3);
    io.U32(item.value4);
}

// A fixed-width field of the table into a NUL-terminated field of the record; item texts may name
// a key of the player's language, whose text the field takes.
void CopyShopText(char* out, size_t outSize, const uint8_t* field, size_t width) {
    StrUtils::PutTableText(out, outSize,
                           SormBinLoader::FieldText(reinterpret_cast<const char*>(field), width));
}

uint32_t ShopLE32(const uint8_t* bytes) {
    return static_cast<uint32_t>(SormTable::GetLE32(bytes));
}

// The server's clock, or nothing while there is no connection to tell it.
bool ShopServerNow(uint64_t& now) {
    const NPCSSocketService* connection = NPCSSocketService::self;
    if (connection == nullptr) {
        return false;
    }
    now = static_cast<uint64_t>(connection->GetServerTime());
    return true;
}

} // namespace

PkgCS::ItemInfo ShopModel::DecodeLocalInfo(const uint8_t* bytes) {
    PkgCS::ItemInfo item{};
    item.itemId = ShopLE32(bytes);
    CopyShopText(item.text1, sizeof(item.text1), bytes + kShopLocalName, kShopLocalTextWidth);
    CopyShopText(item.text2, sizeof(item.text2), bytes + kShopLocalDesc, kShopLocalTextWidth);
    item.value1 = ShopLE32(bytes + kShopLocalNumbers);
    item.value2 = ShopLE32(bytes + kShopLocalNumbers + 4);
    item.value3 = ShopLE32(bytes + kShopLocalNumbers + 8);
    item.value4 = ShopLE32(bytes + kShopLocalNumbers + 12);
    return item;
}

ShopModel::ShopModel() {
    Init();
}

ShopModel::~ShopModel() = default;

void ShopModel::Init() {
    LoadLocalTable();
    RefreshCommodityDefaultOrder();
    RefreshCommodityOrder();
    RefreshRolesDefaultOrder();
    RefreshMountsDefaultOrder();
}

void ShopModel::LoadLocalTable() {
    SormBinLoader* loader = SormBinLoader::GetInstance();
    if (loader == nullptr) {
        return;
    }
    const int32_t count = loader->LoadFile(GameStrDef::SHOP_LOCAL_INFO, true, kLocalInfoRecordSize);
    for (int32_t i = 0; i < count; ++i) {
        const auto* bytes = static_cast<const uint8_t*>(loader->GetUnitByIndex(i));
        if (bytes != nullptr) {
            InsertItem(DecodeLocalInfo(bytes));
        }
    }
}

const PkgCS::ItemInfo* ShopModel::GetItemInfo(uint32_t itemId) const {
    auto it = mItemInfoMap.find(itemId);
    return it != mItemInfoMap.end() ? &it->second : nullptr;
}

void ShopModel::InsertItem(const PkgCS::ItemInfo& item) {
    mItemInfoMap[item.itemId] = item;
}

void ShopModel::AdoptIncomingItems() {
    mItemInfoMap = std::move(mIncomingItemInfoMap);
    mIncomingItemInfoMap.clear();
    LocalizeItems();
}

void ShopModel::LocalizeItems() {
    mSentTexts.Clear();
    for (auto& [id, item] : mItemInfoMap) {
        mSentTexts.Localize(id, 1, item.text1, sizeof(item.text1));
        mSentTexts.Localize(id, 2, item.text2, sizeof(item.text2));
    }
}

void ShopModel::RefreshCommodityDefaultOrder() {
    mCommodityDefaultOrder.clear();
    for (const auto& [id, item] : mItemInfoMap) {
        const bool prop = id >= kShopFirstProp && id <= kShopLastProp;
        const bool pack = id >= kShopFirstPointPack && id <= kShopLastPointPack;
        if (!prop && !pack) {
            continue;
        }
        // An unlisted prop would sit at the last position of all, which the walk of the display
        // order never reaches.
        if (item.value3 == 0 || item.value3 > kShopMaxPosition) {
            if (prop) {
                r3aLog("ShopModel: item %u has display order %u and is not listed", id, item.value3);
            }
            continue;
        }
        mCommodityDefaultOrder.emplace(item.value3 - 1, id);
    }
}

void ShopModel::RefreshCommodityOrder() {
    std::vector<uint32_t> discounted;
    std::vector<uint32_t> regular;
    // A gap in the display orders stays a gap (item 0) from now on; the walk ends past the last
    // position, which is bounded by the default order's rule.
    for (uint32_t p = 0; p < mCommodityDefaultOrder.size(); ++p) {
        const uint32_t id = mCommodityDefaultOrder.emplace(p, 0).first->second;
        uint64_t activity = 0;
        // A gap is no item a sale could name.
        const bool onSale = id != 0 && GetItemDiscount(id, activity) < kNoDiscount;
        (onSale ? discounted : regular).push_back(id);
    }
    mCommodityOrder = std::move(discounted);
    mCommodityOrder.insert(mCommodityOrder.end(), regular.begin(), regular.end());
}

void ShopModel::RefreshRolesDefaultOrder() {
    mRolesOrder = SortedOrderOf(kShopFirstRole, kShopLastRole);
}

void ShopModel::RefreshMountsDefaultOrder() {
    mMountsOrder = SortedOrderOf(kShopFirstMount, kShopLastMount);
}

std::vector<ShopModel::ItemSortData> ShopModel::SortedOrderOf(uint32_t first, uint32_t last) const {
    std::vector<ItemSortData> order;
    for (const auto& [id, item] : mItemInfoMap) {
        if (id >= first && id <= last && item.value3 != 0) {
            order.push_back({item.value3 - 1, id});
        }
    }
    std::sort(order.begin(), order.end(), &ShopModel::SortItemFunc);
    return order;
}

uint32_t ShopModel::GetItemIDFromOrder(int32_t position) const {
    if (position < 0 || position >= kCommoditySlots ||
        static_cast<size_t>(position) >= mCommodityOrder.size()) {
        return 0;
    }
    return mCommodityOrder[static_cast<size_t>(position)];
}

namespace {

int32_t ShopOrderIndexOf(const std::vector<ShopModel::ItemSortData>& order, uint32_t itemId) {
    for (size_t i = 0; i < order.size(); ++i) {
        if (order[i].itemId == itemId) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

uint16_t ShopOrderTypeAt(const std::vector<ShopModel::ItemSortData>& order, uint16_t index, uint32_t base) {
    return index < order.size() ? static_cast<uint16_t>(order[index].itemId - base) : 0;
}

} // namespace

int32_t ShopModel::GetItemOrderFromRoleType(uint16_t role) const {
    return ShopOrderIndexOf(mRolesOrder, kRoleItemBase + role);
}

uint16_t ShopModel::GetRoleTypeFromItemOrder(uint16_t index) const {
    return ShopOrderTypeAt(mRolesOrder, index, kRoleItemBase);
}

int32_t ShopModel::GetItemOrderFromMountsType(uint16_t mount) const {
    return ShopOrderIndexOf(mMountsOrder, kMountItemBase + mount);
}

uint16_t ShopModel::GetMountsTypeFromItemOrder(uint16_t index) const {
    return ShopOrderTypeAt(mMountsOrder, index, kMountItemBase);
}

void ShopModel::ClearActivityDataVec() {
    mActivityTimeMap.clear();
    mCommodityBoxMap.clear();
    mDiscountVec.clear();
}

void ShopModel::CreateActivity(const PkgCS::CSActivityNtf* notify) {
    if (notify == nullptr || notify->count <= 0) {
        return;
    }
    // A record built in memory (not unpacked) may claim more than its arrays hold.
    const int32_t count = std::min(notify->count, kMaxActivities);
    for (int32_t i = 0; i < count; ++i) {
        const PkgCS::CSActivityData& data = notify->activities[i];
        const uint64_t id = data.value1;
        mActivityTimeMap.emplace(id, LocalActivityInfo{id, data.value2, data.value3});
        LocalActivityContent content;
        content.activityId = id;
        content.content = data.data.activity;
        if (data.data.type == kActivityGiftBox) {
            PkgCS::ShopPackInfo& box = content.content.mShopPackInfo;
            box.count = std::clamp(box.count, 0, kMaxActivityEntries);
            StrUtils::LocalizeField(box.text1, sizeof(box.text1));
            StrUtils::LocalizeField(box.text2, sizeof(box.text2));
            mCommodityBoxMap.emplace(static_cast<int32_t>(box.value1), content);
        } else if (data.data.type == kActivitySale) {
            PkgCS::ShopItemDiscount& sale = content.content.mShopItemDiscount;
            sale.count = std::clamp(sale.count, 0, kMaxActivityEntries);
            mDiscountVec.push_back(content);
        }
    }
    RefreshCommodityOrder();
}

bool ShopModel::InActivityTime(uint64_t activityId) const {
    auto it = mActivityTimeMap.find(activityId);
    uint64_t now = 0;
    if (it == mActivityTimeMap.end() || !ShopServerNow(now)) {
        return false;
    }
    const LocalActivityInfo& window = it->second;
    if (now >= window.startTime) {
        return now < window.endTime;
    }
    // A window whose start lies after its end runs until its end.
    return window.startTime > window.endTime && now < window.endTime;
}

uint32_t ShopModel::GetItemDiscount(uint32_t itemId, uint64_t& activityId) const {
    for (const LocalActivityContent& sale : mDiscountVec) {
        const PkgCS::ShopItemDiscount& entries = sale.content.mShopItemDiscount;
        for (int32_t i = 0; i < entries.count; ++i) {
            if (entries.items[i].value1 != itemId) {
                continue;
            }
            if (!InActivityTime(sale.activityId)) {
                return kNoDiscount;
            }
            activityId = sale.activityId;
            return entries.items[i].value2;
        }
    }
    activityId = 0;
    return kNoDiscount;
}

const LocalActivityContent* ShopModel::GetCommodityBoxInfo(int32_t boxId) const {
    auto it = mCommodityBoxMap.find(boxId);
    return it != mCommodityBoxMap.end() ? &it->second : nullptr;
}

std::vector<const LocalActivityContent*> ShopModel::GetValidCommodityBoxVec() const {
    std::vector<const LocalActivityContent*> boxes;
    for (const auto& [boxId, box] : mCommodityBoxMap) {
        if (InActivityTime(box.activityId)) {
            boxes.push_back(&box);
        }
    }
    return boxes;
}

bool ShopModel::DoSerialization(NPBinaryStream* stream, bool read) {
    if (read) {
        if (!RecordStream::Map(stream, true, mItemInfoMap, 4 + kShopMinItemBytes, StreamShopItem)) {
            return false;
        }
        LocalizeItems();
        return true;
    }
    // The cache keeps the server's texts, keys and all, so that a start in another language
    // that finds the set unchanged shows it in that language.
    std::map<uint32_t, PkgCS::ItemInfo> sent = mItemInfoMap;
    for (auto& [id, item] : sent) {
        mSentTexts.Restore(id, 1, item.text1, sizeof(item.text1));
        mSentTexts.Restore(id, 2, item.text2, sizeof(item.text2));
    }
    return RecordStream::Map(stream, false, sent, 4 + kShopMinItemBytes, StreamShopItem);
}

} // namespace HalvornGame
