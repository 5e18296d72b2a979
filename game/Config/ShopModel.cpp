#include "ShopModel.h"

#include <algorithm>
#include <vector>

#include "RecordStream.h"

namespace HalvornGame {

namespace {

std::vector<PkgCS::CSActivityData>& Activities() {
    static std::vector<PkgCS::CSActivityData> activities;
    return activities;
}

// Every number, both texts empty.
constexpr uint32_t kMinItemBytes = 4 * 8;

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

bool ShopModel::DoSerialization(NPBinaryStream* stream, bool read) {
    RecordStream io(stream, read);
    uint32_t count = static_cast<uint32_t>(mItems.size());
    io.Count(count, kMinItemBytes);
    if (!read) {
        for (auto& [id, item] : mItems) {
            uint32_t key = id;
            io.U32(key);
            StreamItem(io, item);
        }
        return io.Ok();
    }
    std::map<uint32_t, PkgCS::ItemInfo> items;
    for (uint32_t i = 0; i < count && io.Ok(); ++i) {
        uint32_t key = 0;
        io.U32(key);
        PkgCS::ItemInfo item{};
        StreamItem(io, item);
        items[key] = item;
    }
    if (!io.Ok()) {
        return false;
    }
    mItems = std::move(items);
    return true;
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
