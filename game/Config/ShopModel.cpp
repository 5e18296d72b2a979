#include "ShopModel.h"

#include <algorithm>
#include <vector>

#include "PkgCS.h"

namespace HalvornGame {

namespace {

std::vector<PkgCS::CSActivityData>& Activities() {
    static std::vector<PkgCS::CSActivityData> activities;
    return activities;
}

} // namespace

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
