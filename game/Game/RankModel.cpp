#include "RankModel.h"

#include "TPlatformUtil.h"

namespace HalvornGame {

namespace {

// Picture size suffixes of the two platforms: small, large and high definition.
const char* const kOstrellSizes[] = {"/64", "/132", "/0"};
const char* const kZimoSizes[] = {"/40", "/100", "/140"};

} // namespace

RankData* RankData::GetRankData(std::vector<RankData>& list, const std::string& account) {
    for (RankData& entry : list) {
        if (entry.openId == account) {
            return &entry;
        }
    }
    return nullptr;
}

std::string RankData::GetLogoUrl(bool large) const {
    if (IsNpc(openId)) {
        return logoUrl;
    }
    const TPlatformUtil* platform = TPlatformUtil::GetIns();
    const bool ostrell =
        platform != nullptr && platform->GetLoginPlatform() == TPlatformUtil::kPlatformOstrell;
    const char* const* sizes = ostrell ? kOstrellSizes : kZimoSizes;
    // TODO(NPSocketService): the large size on Wi-Fi once the connection reports its network.
    return logoUrl + (large ? sizes[2] : sizes[0]);
}

PageRank& RankModel::GetPageRank(int32_t type) {
    return mLists[type >= 0 && type < RANK_TYPE_COUNT ? type : RANK_TYPE_CLASSIC];
}

RankData* RankModel::GetExceedPlayerInfo(const std::string& account) {
    return RankData::GetRankData(mExceed, account);
}

RankData* RankModel::GetPlayerInfo(const std::string& account, int32_t type) {
    if (type >= 0 && type < RANK_TYPE_COUNT) {
        if (RankData* entry = mLists[type].GetRankData(account)) {
            return entry;
        }
    }
    return RankData::GetRankData(mExtra, account);
}

void RankModel::Reset() {
    for (PageRank& list : mLists) {
        list.entries.clear();
        list.page = 0;
        list.total = 0;
    }
    mExceed.clear();
    mExtra.clear();
}

} // namespace HalvornGame
