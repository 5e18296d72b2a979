#include "LBSModel.h"

namespace HalvornGame {

void LBSModel::RefreshGenderRank(uint32_t filter) {
    (void)filter;
    mGenderRanks = mRanks;
}

void LBSModel::ClearLBSRankInfo() {
    mRanks.clear();
    mGenderRanks.clear();
}

} // namespace HalvornGame
