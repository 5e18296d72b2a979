#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "RankData.h"

namespace HalvornGame {

// The nearby ranking: the players near the device, the copy the gender filter leaves of them, and
// the strangers asked about by account.
class LBSModel {
public:
    virtual ~LBSModel() = default;

    // The gender-filtered copy (filtered) or the whole nearby list.
    std::vector<RankData>& GetLBSRankInfo(bool filtered) { return filtered ? mGenderRanks : mRanks; }
    size_t GetLBSRankInfoCount(bool filtered) const { return filtered ? mGenderRanks.size() : mRanks.size(); }
    // The nearby entry of that account, or null.
    RankData* GetLBSRankInfoData(const std::string& account) {
        return RankData::GetRankData(mRanks, account);
    }
    // Rebuilds the filtered copy from the nearby entries of that gender, in list order.
    void RefreshGenderRank(uint32_t gender);
    // Sorts the nearby list by the type's score and, when the configured gender filter is set,
    // filters it again; without a filter the filtered copy stays as it was.
    void RefreshRankType(int32_t type);
    // Empties the nearby list and its filtered copy; the strangers stay.
    void ClearLBSRankInfo();
    std::vector<RankData>& GetStrangerList() { return mStrangers; }
    RankData* GetLBSStangerRankInfoData(const std::string& account) {
        return RankData::GetRankData(mStrangers, account);
    }

private:
    std::vector<RankData> mRanks;
    std::vector<RankData> mGenderRanks;
    std::vector<RankData> mStrangers;
};

} // namespace HalvornGame
