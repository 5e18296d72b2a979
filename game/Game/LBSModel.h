#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "RankData.h"

namespace HalvornGame {

// The nearby ranking: the players near the device and the view the gender filter leaves of them.
class LBSModel {
public:
    std::vector<RankData>& GetLBSRankList() { return mRanks; }
    // The nearby entry of that open id, or null.
    RankData* GetLBSRankInfoData(const std::string& openId) { return RankData::GetRankData(mRanks, openId); }
    // Rebuilds the filtered view. The entries carry no gender yet, so every filter keeps them all.
    void RefreshGenderRank(uint32_t filter);
    const std::vector<RankData>& GetGenderRankList() const { return mGenderRanks; }
    // Empties the nearby list and its view; the strangers stay.
    void ClearLBSRankInfo();
    // The players asked about by open id that need not be nearby.
    std::vector<RankData>& GetStrangerList() { return mStrangers; }
    RankData* GetLBSStangerRankInfoData(const std::string& openId) {
        return RankData::GetRankData(mStrangers, openId);
    }

private:
    std::vector<RankData> mRanks;
    std::vector<RankData> mGenderRanks;
    std::vector<RankData> mStrangers;
};

} // namespace HalvornGame
