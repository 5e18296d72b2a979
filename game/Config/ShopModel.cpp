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
