/*
 * Finds a score's rating by walking up the minimum scores.
 */
#include "RatingModel.h"

#include "GameStrDef.h"

namespace HalvornGame {

RatingModel::RatingModel() {
    Init(GameStrDef::RATING_INFO);
}

int32_t RatingModel::GetRatingIndex(uint32_t score) const {
    if (m_vecInfo.empty()) {
        return -1;
    }
    size_t index = 0;
    // With minimums 0, 100 and 300, a score of 100 gives index 1.
    while (index + 1 < m_vecInfo.size() && m_vecInfo[index + 1]->GetMinScore() <= score) {
        ++index;
    }
    return static_cast<int32_t>(index);
}

} // namespace HalvornGame
