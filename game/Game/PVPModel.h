#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "PVPItemData.h"
#include "PkgCS.h"
#include "PvpTimeInfo.h"
#include "WorldPVPItem.h"

namespace HalvornGame {

// What the game knows of matches between players: friend challenges and world matches.
// TODO(PVPModel): the reward and time tables, the seen list and its save arrive with the match pages.
class PVPModel {
public:
    // Challenges the player issued that are still open.
    std::vector<PVPItemData>& GetSentChallenges() { return mSentChallenges; }
    // Challenges the player issued that are finished; their rewards are still due.
    std::vector<PVPItemData>& GetChallengeResults() { return mChallengeResults; }
    // Challenges friends issued to the player.
    std::vector<PVPItemData>& GetReceivedChallenges() { return mReceivedChallenges; }
    // World matches whose reward has been taken, and those whose reward is still due.
    std::vector<WorldPVPItem>& GetWorldHistory() { return mWorldHistory; }
    std::vector<WorldPVPItem>& GetWorldResults() { return mWorldResults; }
    // The world-match reward records by record id.
    std::map<uint32_t, PkgCS::PvpMatchRewardData>& GetRewardTable() { return mRewardTable; }
    // The arena's opening hours by slot.
    std::map<uint32_t, PvpTimeInfo>& GetTimeTable() { return mTimeTable; }
    // The match level the player chose for the next world match.
    uint32_t GetMatchLevel() const { return mMatchLevel; }
    void SetMatchLevel(uint32_t level) { mMatchLevel = level; }

    // Removes every received challenge of that key: it has been answered.
    void SetPvpCompleted(const std::string& key);
    // Marks every open issued challenge to that friend as reminded.
    void SetPvpPoked(const std::string& openId);
    // Removes the first finished challenge of that key: its reward has been taken.
    void SetGetReward(const std::string& key);
    // The reward record of that id; for an unknown id the one with the smallest id, and a zeroed
    // record while the table is empty.
    PkgCS::PvpMatchRewardData GetMatchRewardData(uint32_t id) const;

private:
    std::vector<PVPItemData> mSentChallenges;
    std::vector<PVPItemData> mChallengeResults;
    std::vector<PVPItemData> mReceivedChallenges;
    std::vector<WorldPVPItem> mWorldHistory;
    std::vector<WorldPVPItem> mWorldResults;
    std::map<uint32_t, PkgCS::PvpMatchRewardData> mRewardTable;
    std::map<uint32_t, PvpTimeInfo> mTimeTable;
    uint32_t mMatchLevel = 0;
};

} // namespace HalvornGame
