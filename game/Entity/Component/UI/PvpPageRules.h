#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "PvpTimeInfo.h"

namespace HalvornGame {

struct ChanllengeData;
struct PVPItemData;

// The decisions of the match pages that depend on data alone, kept apart from the controls so
// that each page draws what these say.
namespace PvpPageRules {

// Rows of one page of the friend match ranking.
constexpr uint32_t kRankPageSize = 30;
// Accounts one player-information request may carry.
constexpr size_t kMaxInfoAccounts = 30;

// The two player counts the mode page shows for an open slot. They come from a generator of the
// page's own seeded with the time in whole seconds, so two shows in one second agree, and the C
// library's sequence, which the runs draw from, is left alone.
struct ShownCounts {
    uint32_t classic = 0;
    uint32_t speed = 0;
};
ShownCounts DrawShownCounts(const PvpTimeInfo& slot, int64_t wholeSeconds);

// The star badge of a win count: which of the four stars show and with which picture (0 big,
// 1 middle, 2 small), whether the cut mark or the cap shows instead.
struct StarBadge {
    bool cap = false;
    uint32_t shown = 0;
    uint32_t index[4] = {};
    bool plus = false;
};
StarBadge BadgeForWins(uint32_t wins);

// Match points raised by the pet's bonus, computed in float and truncated toward zero.
int32_t BonusPoints(uint32_t points, float bonus);

// A world arena's prize for a win: twice the stake less the house's cut, never below zero.
uint32_t ArenaPrize(uint32_t stake, uint32_t cut);
// Whether the player's currency admits to an arena of that cost (equal is enough).
inline bool Admitted(uint32_t currency, uint32_t cost) {
    return currency >= cost;
}

// The sprite file of a mount's picture; empty outside the mounts 1 to 8.
std::string GetMountNameByType(uint32_t mount);

// Pages of the friend match ranking for a total entry count (at least one), and whether the
// head (previous page) and tail (next page) rows lead anywhere from the page index.
uint32_t RankPageCount(uint32_t total);
inline bool HasPreviousPage(uint32_t page) {
    return page > 0;
}
inline bool HasNextPage(uint32_t page, uint32_t total) {
    return page + 1 < RankPageCount(total);
}

// The accounts of the sent then received challenges that the rank list does not know, each once
// in order of first appearance, at most kMaxInfoAccounts.
std::vector<std::string> LostPlayerAccounts(const std::vector<PVPItemData>& sent,
                                            const std::vector<PVPItemData>& received,
                                            const std::function<bool(const std::string&)>& known);

// What the result page shows for one match.
struct ResultView {
    bool won = false;
    bool revenge = false; // revenge and back
    bool confirm = false;
    // 0 world classic, 1 world speed, 2 friend classic, 3 friend speed; -1 leaves it as it is.
    int32_t modeIndex = -1;
    int32_t reward = 0;
    int32_t points = 0;
    // Both the reward and the points show together; else at most one of them.
    bool bothBonuses = false;
    // Neither shows: a lost friend challenge shows the even text (1 equal scores, else 0).
    bool evenText = false;
    uint32_t evenIndex = 0;
    // The result text list: 1 win, 0 loss, 2 the other texts (a world match won plainly).
    uint32_t textKind = 0;
};
ResultView ViewResult(const ChanllengeData& match, const std::string& playerAccount, int32_t gameMode,
                      float petBonus);

// The text of a key in the player's language; empty without the text table.
std::string Text(const std::string& key);

// The 32-bit value the waiting and result pages post with their close (10/425): 6 back to the
// friend match page after a friend challenge, 7 back to the world arena.
inline int32_t ClosedTarget(uint32_t matchKind) {
    return matchKind == 1 ? 6 : 7;
}

} // namespace PvpPageRules

} // namespace HalvornGame
