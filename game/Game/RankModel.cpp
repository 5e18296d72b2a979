#include "RankModel.h"

namespace HalvornGame {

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
        list.text.clear();
        list.status = 0;
    }
    mExceed.clear();
    mExtra.clear();
    for (std::vector<RankData>& list : mCanExceed) {
        list.clear();
    }
}

} // namespace HalvornGame
