/*
 * Sorts the nearby ranking and refills its gender-filtered copy from it. The sort has to come
 * first, because the copy keeps list order. Copied entries are separate, so later edits to one
 * list miss the other.
 */
#include "LBSModel.h"

#include <algorithm>
#include <iterator>

#include "NetworkOpManager.h"

namespace HalvornGame {

void LBSModel::RefreshGenderRank(uint32_t gender) {
    mGenderRanks.clear();
    std::copy_if(mRanks.begin(), mRanks.end(), std::back_inserter(mGenderRanks),
                 [gender](const RankData& entry) { return entry.gender == gender; });
}

void LBSModel::RefreshRankType(int32_t type) {
    RankData::SortRankData(mRanks, type);
    const uint32_t filter = NetworkOpManager::NearbyGenderFilter();
    if (filter != 0) {
        RefreshGenderRank(filter);
    }
}

void LBSModel::ClearLBSRankInfo() {
    mRanks.clear();
    mGenderRanks.clear();
}

} // namespace HalvornGame
