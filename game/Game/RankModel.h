#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "RankData.h"

namespace HalvornGame {

// One rank list and the page of it on show.
struct PageRank {
    std::vector<RankData> entries;
    int32_t page = 0;
    int32_t total = 0;
    // What the server's last page said of the list: a text (the first player's open id) and its status.
    std::string text;
    int32_t status = 0;

    RankData* GetRankData(const std::string& account) { return RankData::GetRankData(entries, account); }
};

// The friend rank lists of the profile: one per rank type, the friends that can be overtaken and
// the players fetched by account that are in no list.
// TODO(RankModel): paging and sorting arrive with the rank pages.
class RankModel {
public:
    // The list of a rank type; types outside 0..2 give the classic list.
    PageRank& GetPageRank(int32_t type);
    // The merged list of friends that can be overtaken (one entry per account).
    std::vector<RankData>& GetExceedList() { return mExceed; }
    // The entry of that account in the overtake list, or null.
    RankData* GetExceedPlayerInfo(const std::string& account);
    // The entry of that account in the list of the type, else in the extra list, else null.
    RankData* GetPlayerInfo(const std::string& account, int32_t type);
    std::vector<RankData>& GetExtraList() { return mExtra; }
    // The players the player can overtake, by rank type 0 or 1 (any other gives type 0).
    std::vector<RankData>& GetCanExceedList(int32_t type) { return mCanExceed[type == 1 ? 1 : 0]; }
    // Empties every list (logout).
    void Reset();

private:
    PageRank mLists[RANK_TYPE_COUNT];
    std::vector<RankData> mExceed;
    std::vector<RankData> mExtra;
    std::vector<RankData> mCanExceed[2];
};

} // namespace HalvornGame
