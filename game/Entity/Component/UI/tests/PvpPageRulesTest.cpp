// The match pages' decisions on data alone: the mode page's player counts, the star badge of a
// win count, the pet's point bonus, the arena prize and admission, the mount picture files, the
// ranking's paging, the player information asked for and the result page's table.

#include "PvpPageRules.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "ChanllengeData.h"
#include "PVPItemData.h"

namespace PvpPageRulesTestCases {

using namespace HalvornGame;
using namespace HalvornGame::PvpPageRules;

// Fills in only the two base counts, since DrawShownCounts is tested on those alone; every other
// field keeps the default of PvpTimeInfo.
PvpTimeInfo Slot(uint32_t classic, uint32_t speed) {
    PvpTimeInfo slot;
    slot.shownCount1 = classic;
    slot.shownCount2 = speed;
    return slot;
}

// The speed base sits near the top of the 32-bit range on purpose: 0xFFFF0000 + 1499 is
// 0xFFFF05DB, which still fits, so the upper and lower bounds stay meaningful without a wrap.
TEST(PvpPageRulesTest, TheSameSecondGivesTheSameCountsWithinTheSpreadAndLeavesTheRunsDrawsAlone) {
    const PvpTimeInfo slot = Slot(2000, 0xFFFF0000u);
    std::set<uint32_t> seen;
    // Covers zero, two pairs of neighbouring seconds and a negative time, so the draw has to
    // accept any sign of second.
    for (int64_t second : {int64_t{0}, int64_t{1}, int64_t{1700000000}, int64_t{1700000001}, int64_t{-5}}) {
        SCOPED_TRACE(second);
        std::srand(4242);
        // The three values are taken first and the seed is then set again, so both draws run from
        // the same starting state. Any use of std::rand inside them would shift the values
        // compared at the end of the loop.
        const int expected[] = {std::rand(), std::rand(), std::rand()};
        std::srand(4242);
        const ShownCounts first = DrawShownCounts(slot, second);
        const ShownCounts again = DrawShownCounts(slot, second);
        EXPECT_EQ(first.classic, again.classic);
        EXPECT_EQ(first.speed, again.speed);
        EXPECT_GE(first.classic, 2000u);
        EXPECT_LE(first.classic, 2000u + 1499u);
        EXPECT_GE(first.speed, 0xFFFF0000u);
        EXPECT_LE(first.speed, 0xFFFF0000u + 1499u);
        seen.insert(first.classic);
        for (int value : expected) {
            EXPECT_EQ(std::rand(), value) << "the run's sequence goes on as if the page had not drawn";
        }
    }
    // Two distinct classic counts among the five seconds are enough, because separate seconds may
    // happen to give the same count.
    EXPECT_GT(seen.size(), 1u) << "different seconds give different counts";
}

// The rows fit stars worth 160, 40 and 10 wins, taken greedily from the largest. For 150 that is
// three of 40 and three of 10, but a badge shows at most four stars, so the last two small ones
// become the plus. From 800 wins, the worth of five big stars, the cap replaces the stars and the
// plus.
TEST(PvpPageRulesTest, StarBadgesByWinCount) {
    const struct {
        uint32_t wins;
        bool cap;
        std::vector<uint32_t> stars; // picture of each shown star: 0 big, 1 middle, 2 small
        bool plus;
    } cases[] = {
        {0, false, {}, false},
        {9, false, {}, false},
        {10, false, {2}, false},
        {30, false, {2, 2, 2}, false},
        {40, false, {1}, false},
        {50, false, {1, 2}, false},
        {150,
         false,
         {
             1,
             1,
             1,
             2,
         },
         true},
        {160, false, {0}, false},
        {639, false, {0, 0, 0, 1}, true},
        {799, false, {0, 0, 0, 0}, true},
        {800, true, {}, false},
        {100000, true, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wins);
        const StarBadge badge = BadgeForWins(c.wins);
        EXPECT_EQ(badge.cap, c.cap);
        // Fatal on a mismatch, so the loop below never compares entries of badge.index that the
        // badge did not fill.
        ASSERT_EQ(badge.shown, c.stars.size());
        for (size_t i = 0; i < c.stars.size(); ++i) {
            EXPECT_EQ(badge.index[i], c.stars[i]) << "star " << i;
        }
        EXPECT_EQ(badge.plus, c.plus);
    }
}

TEST(PvpPageRulesTest, ArenaPrizeAdmissionAndMountPictures) {
    // The prize is both stakes less the cut: 2 x 100 - 20 = 180. Doubling 0x80000000 passes 32
    // bits, so that case holds at the largest value instead of wrapping to 0.
    EXPECT_EQ(ArenaPrize(100, 20), 180u);
    EXPECT_EQ(ArenaPrize(0, 0), 0u);
    EXPECT_EQ(ArenaPrize(10, 25), 0u) << "a cut above the pot pays nothing, never a wrapped amount";
    EXPECT_EQ(ArenaPrize(0x80000000u, 0), 0xFFFFFFFFu);
    EXPECT_TRUE(Admitted(500, 500));
    EXPECT_TRUE(Admitted(501, 500));
    EXPECT_FALSE(Admitted(499, 500));
    EXPECT_TRUE(Admitted(0, 0));

    // The picture numbers do not follow the mount numbers: 6 takes Ui_Mounts2 and 7 takes
    // Ui_Mounts1. Numbers outside 1 to 8 give an empty name.
    const struct {
        uint32_t mount;
        const char* file;
    } mounts[] = {{0, ""},           {1, "Ui_Mounts"},  {5, "Ui_Mounts"}, {6, "Ui_Mounts2"},
                  {7, "Ui_Mounts1"}, {8, "Ui_Mounts3"}, {9, ""},          {0xFFFFFFFFu, ""}};
    for (const auto& m : mounts) {
        EXPECT_EQ(GetMountNameByType(m.mount), m.file) << m.mount;
    }
}

TEST(PvpPageRulesTest, RankingPagesAndTheAccountsAskedFor) {
    // Pages count from 0 and hold 30 entries. A next page exists only if entries remain past the
    // current one: 90 entries on page 2 end exactly at 3 x 30, so there is none.
    const struct {
        uint32_t total;
        uint32_t page;
        bool previous;
        bool next;
    } pages[] = {{0, 0, false, false}, {30, 0, false, false}, {31, 0, false, true},
                 {31, 1, true, false}, {90, 1, true, true},   {90, 2, true, false}};
    for (const auto& p : pages) {
        SCOPED_TRACE(testing::Message() << p.total << " entries, page " << p.page);
        EXPECT_EQ(HasPreviousPage(p.page), p.previous);
        EXPECT_EQ(HasNextPage(p.page, p.total), p.next);
    }

    auto items = [](std::vector<std::string> keys) {
        std::vector<PVPItemData> out(keys.size());
        for (size_t i = 0; i < keys.size(); ++i) {
            out[i].key = keys[i];
        }
        return out;
    };
    // Stands in for the lookup of players whose information is already held; those accounts must
    // not be asked for again.
    auto known = [](const std::string& account) { return account == "known"; };
    // The first list is walked before the second, and an account keeps its first position: the
    // repeated "b" and the "a" found in both lists appear once.
    EXPECT_EQ(LostPlayerAccounts(items({"b", "known", "a", "b"}), items({"a", "c", "known"}), known),
              (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_TRUE(LostPlayerAccounts(items({"known"}), items({}), known).empty());
    std::vector<std::string> many;
    for (int i = 0; i < 45; ++i) {
        many.push_back("p" + std::to_string(i));
    }
    const std::vector<std::string> asked = LostPlayerAccounts(items(many), items({"late"}), known);
    // One request holds at most 30 accounts, so the first list uses up the room and "late" from
    // the second is left out. Being fatal, the check also protects front() and back() from an
    // empty list.
    ASSERT_EQ(asked.size(), 30u);
    EXPECT_EQ(asked.front(), "p0");
    EXPECT_EQ(asked.back(), "p29");
}

// The viewer "me" is always side A, and resultText carries the winner's account; an empty one
// means that nobody won.
ChanllengeData Match(uint32_t kind, const std::string& winner) {
    ChanllengeData m;
    m.matchKind = kind;
    m.sideA.accountId = "me";
    m.sideB.accountId = "rival";
    m.resultText = winner;
    return m;
}

TEST(PvpPageRulesTest, ResultPageTable) {
    struct Case {
        const char* name;
        ChanllengeData match;
        int32_t mode;
        float bonus;
        bool revenge, confirm;
        int32_t modeIndex, reward, points;
        bool both, even;
        uint32_t evenIndex, textKind;
    };
    ChanllengeData worldWon = Match(2, "me");
    worldWon.rewardAmount = 180;
    worldWon.winnerPoints = 7;
    ChanllengeData worldLost = Match(2, "rival");
    worldLost.loserPoints = 3;
    // Differs from worldWon only in result, which is what moves the text kind from 1 to 2.
    ChanllengeData plainWin = worldWon;
    plainWin.result = 3;
    // Equal first entries of the two runs select even text 1, while friendLost below, with 10 on
    // one side only, selects 0.
    ChanllengeData friendLostEven = Match(1, "rival");
    friendLostEven.firstRun[0] = friendLostEven.secondRun[0] = 1234;
    ChanllengeData friendLost = Match(1, "rival");
    friendLost.firstRun[0] = 10;
    ChanllengeData friendWon = Match(1, "me");
    friendWon.rewardAmount = 50;
    ChanllengeData nobodyWon = Match(1, "");
    // World matches keep the mode as their index and friend matches add 2, so friend mode 1 gives
    // 3; the unknown mode 7 gives -1. The first row's points are 7 x 1.5 = 10.5, cut to 10. Having
    // no winner counts as a loss for the viewer, so revenge is offered.
    const Case cases[] = {
        {"world won", worldWon, 0, 0.5f, false, true, 0, 180, 10, true, false, 0, 1},
        {"world lost", worldLost, 1, 0.0f, false, true, 1, 0, 3, false, false, 0, 0},
        {"world plain win", plainWin, 1, 0.0f, false, true, 1, 180, 7, true, false, 0, 2},
        {"friend lost even", friendLostEven, 0, 0.0f, true, false, 2, 0, 0, false, true, 1, 0},
        {"friend lost", friendLost, 1, 0.9f, true, false, 3, 0, 0, false, true, 0, 0},
        {"friend won", friendWon, 0, 0.0f, false, true, 2, 50, 0, false, false, 0, 1},
        {"no winner", nobodyWon, 7, 0.0f, true, false, -1, 0, 0, false, true, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ResultView v = ViewResult(c.match, "me", c.mode, c.bonus);
        EXPECT_EQ(v.revenge, c.revenge);
        EXPECT_EQ(v.confirm, c.confirm);
        EXPECT_EQ(v.modeIndex, c.modeIndex);
        EXPECT_EQ(v.reward, c.reward);
        EXPECT_EQ(v.points, c.points);
        EXPECT_EQ(v.bothBonuses, c.both);
        EXPECT_EQ(v.evenText, c.even);
        // The even index has a meaning only while the even text shows, so the 0 in the other rows
        // is not checked.
        if (c.even) {
            EXPECT_EQ(v.evenIndex, c.evenIndex);
        }
        EXPECT_EQ(v.textKind, c.textKind);
    }
}

TEST(PvpPageRulesTest, ThePetBonusRaisesPointsTruncatedAndLeavesZeroAtZero) {
    // Fractions are dropped, not rounded: 10 x 1.15 = 11.5 shows 11, and 1 x 1.99 shows 1. The
    // result has to be limited before it becomes an int32_t, because converting an out-of-range
    // floating value is undefined in C++.
    const struct {
        uint32_t points;
        float bonus;
        int32_t shown;
    } cases[] = {{7, 0.5f, 10},
                 {10, 0.15f, 11},
                 {3, 0.0f, 3},
                 {0, 5.0f, 0},
                 {1, 0.99f, 1},
                 {100, 0.1f, 110},
                 // The server's points and the table's bonus past 32 bits hold at the end.
                 {4000000000u, 0.5f, INT32_MAX},
                 {4294967295u, 0.0f, INT32_MAX},
                 {1, 3.0e38f, INT32_MAX},
                 {1, std::numeric_limits<float>::infinity(), INT32_MAX},
                 {2, -3.0e38f, INT32_MIN}};
    for (const auto& c : cases) {
        EXPECT_EQ(BonusPoints(c.points, c.bonus), c.shown) << c.points << " x (1 + " << c.bonus << ")";
    }
}

// The argument is the match kind, 1 for a friend challenge and 2 for a world one. Kind 0, which is
// neither, shares the world target 7.
TEST(PvpPageRulesTest, LeavingGoesBackToTheFriendPageOnlyAfterAFriendChallenge) {
    EXPECT_EQ(ClosedTarget(1), 6);
    EXPECT_EQ(ClosedTarget(2), 7);
    EXPECT_EQ(ClosedTarget(0), 7);
}

} // namespace PvpPageRulesTestCases
