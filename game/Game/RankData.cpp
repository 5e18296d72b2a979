/*
 * Finds and orders ranked players and builds the address of their pictures. Both sorts work on one
 * rank type's column of each entry and share the same tie-break, which puts the player first and
 * then goes by account, so a list comes out in the same order however it arrived. Pictures take a
 * size suffix chosen by login platform and network.
 */
#include "RankData.h"

#include <algorithm>

#include "NPCSSocketService.h"
#include "NPNetWorkUtils.h"
#include "TPlatformUtil.h"

namespace HalvornGame {

namespace {

// Picture size suffixes of the two platforms: small, large and high definition.
const char* const kOstrellSizes[] = {"/64", "/132", "/0"};
const char* const kZimoSizes[] = {"/40", "/100", "/140"};

size_t TypeIndex(int32_t type) {
    // A type outside the lists falls back to column 0 instead of reading past the arrays, so
    // sorting by type 5 gives the classic order.
    return type >= 0 && type < RANK_TYPE_COUNT ? static_cast<size_t>(type) : 0;
}

// The player before everyone else, then by account byte by byte.
bool AccountBefore(const RankData& a, const RankData& b) {
    if (a.isMe != b.isMe) {
        return a.isMe;
    }
    // The comparison is textual, not numeric: "10" comes before "9".
    return a.openId < b.openId;
}

} // namespace

RankData* RankData::GetRankData(std::vector<RankData>& list, const std::string& account) {
    for (RankData& entry : list) {
        if (entry.openId == account) {
            return &entry;
        }
    }
    return nullptr;
}

void RankData::SortRankData(std::vector<RankData>& list, int32_t type) {
    const size_t t = TypeIndex(type);
    std::stable_sort(list.begin(), list.end(), [t](const RankData& a, const RankData& b) {
        if (a.score[t] != b.score[t]) {
            return a.score[t] > b.score[t];
        }
        // Without a best score, having played at all this week ranks higher.
        if (a.score[t] == 0 && (a.lastScore[t] == 0) != (b.lastScore[t] == 0)) {
            return a.lastScore[t] != 0;
        }
        return AccountBefore(a, b);
    });
}

void RankData::SortRankDataByLastScore(std::vector<RankData>& list, int32_t type) {
    const size_t t = TypeIndex(type);
    std::stable_sort(list.begin(), list.end(), [t](const RankData& a, const RankData& b) {
        if (a.lastScore[t] != b.lastScore[t]) {
            return a.lastScore[t] > b.lastScore[t];
        }
        return AccountBefore(a, b);
    });
}

std::string RankData::GetLogoUrl(const std::string& url, const std::string& account, bool large) {
    if (IsNpc(account)) {
        return url;
    }
    const TPlatformUtil* platform = TPlatformUtil::GetIns();
    const bool ostrell =
        platform != nullptr && platform->GetLoginPlatform() == TPlatformUtil::kPlatformOstrell;
    // Every login other than the first platform's, a missing platform object included, uses the
    // second table.
    const char* const* sizes = ostrell ? kOstrellSizes : kZimoSizes;
    if (large) {
        return url + sizes[2];
    }
    const NPCSSocketService* connection = NPCSSocketService::self;
    // Without a connection object the network counts as not Wi-Fi, which selects the small
    // picture.
    const bool wifi = connection != nullptr && connection->GetNetworkType() == NPNetWorkUtils::kNetworkWiFi;
    return url + (wifi ? sizes[1] : sizes[0]);
}

} // namespace HalvornGame
