/*
 * Pages a ranked account list thirty entries at a time and keeps one such list per rank type,
 * beside the overtake and extra lists. ComputePageFriends turns page and focusAccount into
 * pageStart, pageCount and ranks. The page lookups read those fields, so it has to run again after
 * the entries, the page or the focus change.
 */
#include "RankModel.h"

#include "r3aLog.h"

namespace HalvornGame {

// The pointer leads into entries, so it holds only until that vector is resized or cleared.
RankData* PageRank::GetPageRankData(int32_t i) {
    const int64_t index = static_cast<int64_t>(pageStart) + i;
    return index >= 0 && index < static_cast<int64_t>(entries.size()) ? &entries[static_cast<size_t>(index)]
                                                                      : nullptr;
}

int32_t PageRank::GetPlayerIndex(const std::string& account) const {
    for (int32_t i = 0; i < pageCount; ++i) {
        // Summed in 64 bits, so a large offset cannot overflow before the range check.
        const int64_t index = static_cast<int64_t>(pageStart) + i;
        if (index >= 0 && index < static_cast<int64_t>(entries.size()) &&
            entries[static_cast<size_t>(index)].openId == account) {
            return i;
        }
    }
    return -1;
}

void PageRank::ComputePageFriends() {
    // Without a focus nothing is recomputed: npcCount and the page fields keep their earlier
    // values.
    if (focusAccount.empty()) {
        return;
    }
    npcCount = static_cast<int32_t>(std::count_if(
        entries.begin(), entries.end(), [](const RankData& entry) { return RankData::IsNpc(entry.openId); }));
    firstRank = page * kPageSize;
    int32_t start = 0;
    // The first page begins at the top of the list whatever account a page names first: the
    // server's one-record page of the player's own entry (pushed as a run starts) names the player,
    // and starting there would leave the hall with the player and those below, ranked from 1.
    if (npcCount == 0 && page != 0) {
        const auto focus = std::find_if(entries.begin(), entries.end(), [this](const RankData& entry) {
            return entry.openId == focusAccount;
        });
        if (focus == entries.end()) {
            pageStart = -1;
            pageCount = 0;
            return;
        }
        start = static_cast<int32_t>(focus - entries.begin());
    }
    pageStart = start;
    // Ranks count from 0 and follow the page number, not the index. With 20 entries, page 2 and
    // the focus at index 5, pageCount is min(35, 20) - 5 = 15 and the ranks run from 60 to 74.
    pageCount = std::min(start + kPageSize, static_cast<int32_t>(entries.size())) - start;
    for (int32_t j = start; j < start + pageCount; ++j) {
        entries[static_cast<size_t>(j)].rank = firstRank + (j - start);
    }
    r3aLog("RankModel: list %zu entries, %d on the page", entries.size(), pageCount);
}

void PageRank::Reset() {
    entries.clear();
    page = 0;
    firstRank = 0;
    pageStart = -1;
    pageCount = 0;
    total = 0;
    npcCount = 0;
}

PageRank& RankModel::GetPageRank(int32_t type) {
    return mLists[type >= 0 && type < RANK_TYPE_COUNT ? type : RANK_TYPE_CLASSIC];
}

RankData* RankModel::GetExceedPlayerInfo(const std::string& account) {
    return RankData::GetRankData(mExceed, account);
}

RankData* RankModel::GetPlayerInfo(const std::string& account, int32_t type) {
    // An unknown type goes straight to the extra list here, whereas GetPageRank falls back to the
    // classic list.
    if (type >= 0 && type < RANK_TYPE_COUNT) {
        if (RankData* entry = mLists[type].GetRankData(account)) {
            return entry;
        }
    }
    return RankData::GetRankData(mExtra, account);
}

void RankModel::Reset() {
    for (PageRank& list : mLists) {
        list.Reset();
    }
    mExceed.clear();
    mExtra.clear();
    for (std::vector<RankData>& list : mCanExceed) {
        list.clear();
    }
}

} // namespace HalvornGame
