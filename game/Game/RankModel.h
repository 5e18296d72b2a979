#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "RankData.h"

namespace HalvornGame {

// One rank list and the page of it on show.
struct PageRank {
    static constexpr int32_t kPageSize = 30;

    std::vector<RankData> entries;
    // The page on show, from 0.
    int32_t page = 0;
    // The account at which the server's page starts.
    std::string focusAccount;
    int32_t firstRank = 0;
    // Index of the page's first entry in the list, -1 for none, and the entries on the page.
    int32_t pageStart = -1;
    int32_t pageCount = 0;
    // The entries the server reports for the whole list.
    int32_t total = 0;
    // System entries in the list.
    int32_t npcCount = 0;

    RankData* GetRankData(const std::string& account) { return RankData::GetRankData(entries, account); }
    // The entry at offset i on the page, or null outside the list.
    RankData* GetPageRankData(int32_t i);
    // The account's offset on the page, or -1 when it is not on it.
    int32_t GetPlayerIndex(const std::string& account) const;
    int32_t GetTotalPage() const { return total <= 0 ? 0 : (total + kPageSize - 1) / kPageSize; }
    // The friends among the reported entries: neither system entries nor the player.
    int32_t GetNumRealFriends() const { return std::max(total - npcCount - 1, 0); }
    // Works out the page from focusAccount and page and numbers its entries. A list with system
    // entries pages from its start; without them the page starts at focusAccount, and a focus the
    // list lacks gives an empty page.
    void ComputePageFriends();
    // Empties the list and its page; the focus stays.
    void Reset();
};

// The friend rank lists of the profile: one per rank type, the friends that can be overtaken and
// the players fetched by account that are in no list.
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
