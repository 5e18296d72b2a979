/*
 * Holds the calculations and choices behind the match pages, apart from any control: texts, player
 * counts, win badges, prizes, paging and the view of a finished match. The functions keep no state
 * of their own; apart from the text lookup, they work from their arguments and fixed constants.
 * Amounts are held within range instead of wrapping, since the results are meant for display.
 */
#include "PvpPageRules.h"

#include <algorithm>

#include "ChanllengeData.h"
#include "ConfigCenter.h"
#include "GameStrDef.h"
#include "HostNumbers.h"
#include "PVPItemData.h"
#include "TextModel.h"

namespace HalvornGame {

namespace PvpPageRules {

std::string Text(const std::string& key) {
    const TextModel* texts = ConfigCenter::self != nullptr ? ConfigCenter::self->GetTextModel() : nullptr;
    return texts != nullptr ? texts->GetTextContent(key) : std::string();
}

ShownCounts DrawShownCounts(const PvpTimeInfo& slot, int64_t wholeSeconds) {
    // Seeding with the second makes the draw repeatable: the same slot and second give the same
    // counts. Each draw adds 0 to 1499, so a base of 200 shows 200 to 1699.
    std::minstd_rand draws(static_cast<std::minstd_rand::result_type>(static_cast<uint64_t>(wholeSeconds)));
    ShownCounts counts;
    // Each count already carries its own spread from when the table was read.
    counts.classic = static_cast<uint32_t>(draws() % 1500) + slot.shownCount1;
    counts.speed = static_cast<uint32_t>(draws() % 1500) + slot.shownCount2;
    return counts;
}

StarBadge BadgeForWins(uint32_t wins) {
    StarBadge badge;
    if (wins >= 800) {
        badge.cap = true;
        return badge;
    }
    // A small star stands for 10 wins, a middle one for 40 and a big one for 160, with at most
    // four stars shown, biggest first. 270 wins make 1 big, 2 middle and 3 small; only one small
    // star fits, giving indices 0, 1, 1, 2 and a plus. Below 800 wins big is at most 4, so 4 - big
    // cannot wrap.
    const uint32_t n = wins / 10;
    const uint32_t big = wins / 160;
    const uint32_t c = (n % 16) / 4;
    const uint32_t middle = big + c <= 4 ? c : 4 - big;
    const uint32_t e = n % 4;
    const uint32_t small = big + middle + e <= 4 ? e : 4 - big - middle;
    badge.shown = big + middle + small;
    for (uint32_t i = 0; i < badge.shown; ++i) {
        badge.index[i] = i < big ? 0 : i < big + middle ? 1 : 2;
    }
    // The second test catches middle stars cut off when no small ones remain: 680 wins give 4 big,
    // 1 middle and 0 small, and the first sum is only 4.
    badge.plus = big + middle + e > 4 || big + c > 4;
    return badge;
}

int32_t BonusPoints(uint32_t points, float bonus) {
    // Points come from the server and the bonus from a table: a product past 32 bits is held.
    return host::SaturatedInteger<int32_t>(static_cast<float>(points) * (1.0f + bonus));
}

uint32_t ArenaPrize(uint32_t stake, uint32_t cut) {
    // Doubling in 64 bits keeps a large stake from wrapping. A stake of 100 with a cut of 20 pays
    // 180.
    const uint64_t pot = 2ull * stake;
    // A cut above the pot would print as a wrapped, enormous prize.
    return cut >= pot ? 0u : static_cast<uint32_t>(std::min<uint64_t>(pot - cut, UINT32_MAX));
}

std::string GetMountNameByType(uint32_t mount) {
    switch (mount) {
        case 6:
            return "Ui_Mounts2";
        case 7:
            return "Ui_Mounts1";
        case 8:
            return "Ui_Mounts3";
        default:
            // Only 1 to 5 get the shared file here, since 6 to 8 are handled above; 0 and anything
            // past 8 give an empty name.
            return mount >= 1 && mount <= 8 ? GameStrDef::RES_SPRITE_MOUNTS_UI_FILE : "";
    }
}

uint32_t RankPageCount(uint32_t total) {
    // Rounds up without adding to total first, which could overflow. An empty ranking still has
    // one page.
    return std::max<uint32_t>(1, total / kRankPageSize + (total % kRankPageSize != 0 ? 1 : 0));
}

std::vector<std::string> LostPlayerAccounts(const std::vector<PVPItemData>& sent,
                                            const std::vector<PVPItemData>& received,
                                            const std::function<bool(const std::string&)>& known) {
    std::vector<std::string> accounts;
    for (const std::vector<PVPItemData>* list : {&sent, &received}) {
        for (const PVPItemData& item : *list) {
            // Checked before each entry, so the list never exceeds the limit; sent matches come
            // first and take the places first.
            if (accounts.size() >= kMaxInfoAccounts) {
                return accounts;
            }
            if (!known(item.key) && std::find(accounts.begin(), accounts.end(), item.key) == accounts.end()) {
                accounts.push_back(item.key);
            }
        }
    }
    return accounts;
}

ResultView ViewResult(const ChanllengeData& match, const std::string& playerAccount, int32_t gameMode,
                      float petBonus) {
    constexpr uint32_t kWorldMatch = 2;
    constexpr uint32_t kFriendChallenge = 1;
    ResultView view;
    // Without the empty check, a match with no result text would count as won for an empty
    // account.
    view.won = !match.resultText.empty() && match.resultText == playerAccount;
    const bool world = match.matchKind == kWorldMatch;
    view.revenge = !world && !view.won;
    view.confirm = world || view.won;
    if (gameMode == 0 || gameMode == 1) {
        // World modes take 0 and 1, friend modes 2 and 3; any other game mode keeps the view's
        // default index.
        view.modeIndex = (world ? 0 : 2) + gameMode;
    }
    view.reward = static_cast<int32_t>(view.won ? match.rewardAmount : match.loserReward);
    view.points = BonusPoints(view.won ? match.winnerPoints : match.loserPoints, petBonus);
    view.bothBonuses = view.reward >= 1 && view.points >= 1;
    // Points are tested after the pet bonus. The even text is for a friend challenge not won that
    // brings this player neither reward nor points.
    if (view.reward < 1 && view.points < 1 && !view.won && match.matchKind == kFriendChallenge) {
        view.evenText = true;
        view.evenIndex = match.firstRun[0] == match.secondRun[0] ? 1 : 0;
    }
    constexpr uint32_t kPlainWin = 3;
    // 0 is not won, 2 a world win with result 3, and 1 any other win, including a friend win with
    // result 3.
    view.textKind = !view.won ? 0 : world && match.result == kPlainWin ? 2 : 1;
    return view;
}

} // namespace PvpPageRules

} // namespace HalvornGame
