#include "PVPModel.h"

#include <algorithm>

namespace HalvornGame {

void PVPModel::SetPvpCompleted(const std::string& key) {
    mReceivedChallenges.erase(std::remove_if(mReceivedChallenges.begin(), mReceivedChallenges.end(),
                                             [&key](const PVPItemData& item) { return item.key == key; }),
                              mReceivedChallenges.end());
}

void PVPModel::SetPvpPoked(const std::string& openId) {
    for (PVPItemData& item : mSentChallenges) {
        if (item.key == openId) {
            item.state = 3;
        }
    }
}

void PVPModel::SetGetReward(const std::string& key) {
    const auto it = std::find_if(mChallengeResults.begin(), mChallengeResults.end(),
                                 [&key](const PVPItemData& item) { return item.key == key; });
    if (it != mChallengeResults.end()) {
        mChallengeResults.erase(it);
    }
}

PkgCS::PvpMatchRewardData PVPModel::GetMatchRewardData(uint32_t id) const {
    if (mRewardTable.empty()) {
        PkgCS::PvpMatchRewardData none{};
        return none;
    }
    const auto it = mRewardTable.find(id);
    return it != mRewardTable.end() ? it->second : mRewardTable.begin()->second;
}

} // namespace HalvornGame
