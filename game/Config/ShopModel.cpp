#include "ShopModel.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "RecordStream.h"

namespace HalvornGame {

namespace {

std::vector<PkgCS::CSActivityData>& Activities() {
    static std::vector<PkgCS::CSActivityData> activities;
    return activities;
}

// The id, both texts empty and the four numbers.
constexpr uint32_t kMinItemBytes = 4 * 7;

void StreamItem(RecordStream& io, PkgCS::ItemInfo& item) {
    io.U32(item.itemId);
    io.Text(item.text1, sizeof(item.text1));
    io.Text(item.text2, sizeof(item.text2));
    io.U32(item.value1);
    io.U32(item.value2);
    io.U32(item.value3);
    io.U32(item.value4);
}

} // namespace

ShopModel::ShopModel() = default;

ShopModel::~ShopModel() = default;

const PkgCS::ItemInfo* ShopModel::GetItemInfo(uint32_t itemId) const {
    auto it = mItems.find(itemId);
    return it != mItems.end() ? &it->second : nullptr;
}

void ShopModel::InsertItem(const PkgCS::ItemInfo& item) {
    mItems[item.itemId] = item;
}

void ShopModel::ReplaceItems(std::map<uint32_t, PkgCS::ItemInfo> items) {
    mItems = std::move(items);
}

void ShopModel::RefreshCommodityDefaultOrder() {
    mCommodityDefaultOrder.clear();
    for (const auto& [id, item] : mItems) {
        const bool prop = id >= 3001 && id <= 3999;
        const bool pack = id >= 5301 && id <= 5999 && item.value3 != 0;
        if (prop || pack) {
            mCommodityDefaultOrder.emplace(static_cast<int32_t>(item.value3) - 1, id);
        }
    }
}

void ShopModel::RefreshRolesDefaultOrder() {
    mRolesOrder = OrderOf(6001, 6999);
}

void ShopModel::RefreshMountsDefaultOrder() {
    mMountsOrder = OrderOf(7001, UINT32_MAX);
}

std::vector<uint32_t> ShopModel::OrderOf(uint32_t first, uint32_t last) const {
    std::vector<std::pair<uint32_t, uint32_t>> keyed; // display order, id
    for (const auto& [id, item] : mItems) {
        if (id >= first && id <= last && item.value3 != 0) {
            keyed.emplace_back(item.value3, id);
        }
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<uint32_t> ids;
    ids.reserve(keyed.size());
    for (const auto& entry : keyed) {
        ids.push_back(entry.second);
    }
    return ids;
}

bool ShopModel::DoSerialization(NPBinaryStream* stream, bool read) {
    return RecordStream::Map(stream, read, mItems, 4 + kMinItemBytes, StreamItem);
}

void ShopModel::ClearActivityDataVec() {
    Activities().clear();
}

void ShopModel::CreateActivity(const PkgCS::CSActivityNtf& notify) {
    // An unpacked notification's count is within its array, but a record built in memory need not be.
    const int32_t count =
        std::clamp<int32_t>(notify.count, 0, static_cast<int32_t>(std::size(notify.activities)));
    Activities().assign(notify.activities, notify.activities + count);
}

size_t ShopModel::GetActivityCount() {
    return Activities().size();
}

const PkgCS::CSActivityData* ShopModel::GetActivity(size_t i) {
    return i < Activities().size() ? &Activities()[i] : nullptr;
}

} // namespace HalvornGame
