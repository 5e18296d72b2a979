// The weekly ranking page's rules against their tables: which medal is announced first and which
// follows, what the medal panel offers, and the treasure box's run of weekly rewards on close.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WeekRankData.h"
#include "WeekRankRules.h"

namespace WeekRankRulesTestCases {

namespace {

using namespace HalvornGame::WeekRankRules;

// Among these three a smaller number is a better medal, so a rule that compares them has to set 0
// apart: it means no medal, yet it would sort ahead of gold.
constexpr uint32_t kGold = 1;
constexpr uint32_t kSilver = 2;
constexpr uint32_t kBronze = 3;

// The week is due whatever the number, so Medal(0) describes a week that is due but has no medal
// to announce.
WeekDue Medal(uint32_t medal) {
    WeekDue week;
    week.medalDue = true;
    week.medal = medal;
    return week;
}

WeekDue Reward(bool due) {
    WeekDue week;
    week.rewardDue = due;
    return week;
}

TEST(WeekRankRulesTest, TheBetterMedalIsAnnouncedFirstAndClassicWinsTies) {
    // The gold stays in place and only medalDue is cleared. A rule that compared the numbers alone
    // would pick this gold over the silver it is paired with.
    WeekDue received = Medal(kGold);
    received.medalDue = false;
    struct Case {
        const char* name;
        WeekDue classic;
        WeekDue advance;
        uint32_t medal;
        int32_t rankType;
        int32_t second;
    };
    // For silver against gold the numbers are 2 and 1, so advance goes first and classic follows.
    // With nothing to announce, rankType still reads kClassic, so it is the medal of 0 that tells
    // an empty plan from a classic one.
    const Case cases[] = {
        {"gold and gold", Medal(kGold), Medal(kGold), kGold, kClassic, kAdvance},
        {"silver classic, gold advance", Medal(kSilver), Medal(kGold), kGold, kAdvance, kClassic},
        {"gold classic, bronze advance", Medal(kGold), Medal(kBronze), kGold, kClassic, kAdvance},
        {"bronze and bronze", Medal(kBronze), Medal(kBronze), kBronze, kClassic, kAdvance},
        {"classic only", Medal(kSilver), WeekDue{}, kSilver, kClassic, kNone},
        {"advance only", WeekDue{}, Medal(kBronze), kBronze, kAdvance, kNone},
        {"classic already received", received, Medal(kSilver), kSilver, kAdvance, kNone},
        {"due but no medal", Medal(0), Medal(0), 0, kClassic, kNone},
        {"none", WeekDue{}, WeekDue{}, 0, kClassic, kNone},
    };
    for (const Case& c : cases) {
        // Both arguments have the same type, so the compiler can't catch a swap; the tie rows
        // would, since equal medals must name classic first.
        const MedalPlan plan = PlanMedals(c.classic, c.advance);
        EXPECT_EQ(plan.medal, c.medal) << c.name;
        EXPECT_EQ(plan.rankType, c.rankType) << c.name;
        EXPECT_EQ(plan.secondRankType, c.second) << c.name;
    }
}

TEST(WeekRankRulesTest, OnlyAGoldMedalOffersTheShare) {
    struct Case {
        uint32_t medal;
        int32_t rankType;
        int32_t platform;
        bool share;
        // A picture of 0 also belongs to a gold classic share, so this value means something only
        // when share is true.
        int32_t sharePicture;
        int32_t medalPicture;
        // The pictures come in pairs by medal, classic before advance: 2 * (medal - 1), plus 1 for
        // advance. Silver in advance gives 2 * 1 + 1 = 3, and bronze in classic gives 4.
        int32_t champion;
        std::string key;
    };
    const Case cases[] = {
        {kGold, kClassic, 0, true, 0, 0, 0, "TEXT_Get_Medal_Gold"},
        {kGold, kAdvance, 2, true, 1, 0, 1, "TEXT_Get_Medal_Gold"},
        {kGold, kClassic, 1, true, 0, 0, 0, "TEXT_Get_Medal_Gold"},
        {kSilver, kAdvance, 2, false, 0, 1, 3, "TEXT_Get_Medal_Siliver"},
        {kBronze, kClassic, 2, false, 0, 2, 4, "TEXT_Get_Medal_Bronze"},
        {kBronze, kAdvance, 0, false, 0, 2, 5, "TEXT_Get_Medal_Bronze"},
        // A value no medal belongs to names no text and no picture.
        {4, kClassic, 2, false, 0, kNone, kNone, ""},
        {0, kClassic, 2, false, 0, kNone, kNone, ""},
    };
    for (const Case& c : cases) {
        const MedalLook look = LookOfMedal(c.medal, c.rankType, c.platform);
        const std::string name = "medal " + std::to_string(c.medal) + " type " + std::to_string(c.rankType);
        EXPECT_EQ(look.shareOffered, c.share) << name;
        EXPECT_EQ(look.sharePicture, c.sharePicture) << name;
        EXPECT_EQ(look.medalPicture, c.medalPicture) << name;
        EXPECT_EQ(look.championPicture, c.champion) << name;
        EXPECT_EQ(look.textKey, c.key) << name;
    }
}

// Closes the page and closes the treasure box until nothing more is shown, returning the rank
// types in the order the box showed them.
std::vector<int32_t> BoxRun(bool classicDue, bool advanceDue) {
    const WeekDue classic = Reward(classicDue);
    const WeekDue advance = Reward(advanceDue);
    std::vector<int32_t> shown;
    // Closing the page picks the first reward, and its rank type is then handed to each box close
    // as the one just shown.
    int32_t pending = RewardOnClose(classic, advance);
    if (pending != kNone) {
        shown.push_back(pending);
    }
    // More box closes than rewards: a reward must never come back.
    for (int close = 0; close < 4; ++close) {
        // The advance week passed in stays due through the whole loop, so pending alone has to
        // keep its reward from being shown again.
        const RewardStep step = RewardAfterBox(pending, advance);
        if (step.show != kNone) {
            shown.push_back(step.show);
        }
        pending = step.pending;
    }
    // Running out of closes isn't enough: the run must have settled on kNone. The check is an
    // EXPECT because gtest's ASSERT macros can't be used in a function that returns a value.
    EXPECT_EQ(pending, kNone);
    return shown;
}

TEST(WeekRankRulesTest, TheBoxShowsClassicThenAdvanceThenNothing) {
    // Classic comes with the page close and advance with the first box close; the other three box
    // closes add nothing.
    EXPECT_EQ(BoxRun(true, true), (std::vector<int32_t>{kClassic, kAdvance}));
    EXPECT_EQ(BoxRun(true, false), (std::vector<int32_t>{kClassic}));
    EXPECT_EQ(BoxRun(false, true), (std::vector<int32_t>{kAdvance}));
    EXPECT_EQ(BoxRun(false, false), (std::vector<int32_t>{}));
}

TEST(WeekRankRulesTest, ListsShowTheirEmptyTextAndTheAdvanceTabOpensWhenOnlyItHasThePlayer) {
    // The fields are loaded, place and received. Place counts from 0, with -1 for a player who
    // isn't in the list.
    const ListState missing{false, -1, true};
    const ListState unranked{true, -1, true};
    const ListState ranked{true, 3, true};
    const ListState rankedWaiting{true, 0, false};
    EXPECT_EQ(EmptyTextIndex(missing), 1);
    // Loading is judged before place: even with a place of 2, a list that hasn't arrived gets text
    // 1.
    EXPECT_EQ(EmptyTextIndex(ListState{false, 2, true}), 1);
    EXPECT_EQ(EmptyTextIndex(unranked), 0);
    EXPECT_EQ(EmptyTextIndex(ranked), kNone);
    // Place 0 is the top row, so it must count as ranked and not be taken for a missing place.
    EXPECT_EQ(EmptyTextIndex(ListState{true, 0, true}), kNone);

    struct Case {
        const char* name;
        ListState classic;
        ListState advance;
        bool advanceFirst;
    };
    // Advance opens first in two situations: only it ranks the player, or both do and its week
    // alone is still waiting. Ties stay with classic.
    const Case cases[] = {
        {"ranked in advance only", unranked, ranked, true},
        {"classic not arrived", missing, ranked, true},
        {"both ranked", ranked, ranked, false},
        {"advance week waits, classic does not", ranked, rankedWaiting, true},
        {"both weeks wait", rankedWaiting, rankedWaiting, false},
        {"advance unranked", unranked, unranked, false},
        {"advance not arrived", missing, missing, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AdvanceTabFirst(c.classic, c.advance), c.advanceFirst) << c.name;
    }
}

TEST(WeekRankRulesTest, OnlyTheTopThreeRowsShowARankPicture) {
    // The table starts at place -1, hence the index place + 1. Places 0 to 2 use their own number
    // as the picture.
    const int32_t expected[] = {kNone, 0, 1, 2, kNone, kNone};
    for (int32_t place = -1; place <= 4; ++place) {
        EXPECT_EQ(RankPictureIndex(place), expected[place + 1]) << "place " << place;
    }
    // Each pair is a role and its picture, which is role - 1 held within 0 to 8: role 5 gives 4,
    // -3 is raised to 0 and 250 is lowered to 8.
    const int32_t portraits[][2] = {{-3, 0}, {0, 0}, {1, 0}, {5, 4}, {9, 8}, {10, 8}, {250, 8}};
    for (const auto& p : portraits) {
        EXPECT_EQ(CharacterPictureIndex(p[0]), p[1]) << "role " << p[0];
    }
}

TEST(WeekRankRulesTest, TheNotifiedWeekIsDueUntilThePlayerHasHadIt) {
    HalvornGame::WeekRankData week;
    week.state = kSilver;
    week.count = 500;
    for (const char* id : {"2001", "4242", "3003"}) {
        HalvornGame::RankData row;
        row.openId = id;
        week.list.push_back(row);
    }
    // Not yet written by a notification: nothing is due and the list has not arrived.
    week.flag = false;
    EXPECT_FALSE(DueOf(week).medalDue);
    EXPECT_FALSE(DueOf(week).rewardDue);
    EXPECT_FALSE(ListOf(week, "4242").loaded);

    // This received says that a notification has written the week. The received of a ListState
    // follows flag instead, which is why it is still false below.
    week.received = true;
    WeekDue due = DueOf(week);
    EXPECT_TRUE(due.medalDue);
    EXPECT_EQ(due.medal, kSilver);
    EXPECT_TRUE(due.rewardDue);
    const ListState list = ListOf(week, "4242");
    EXPECT_TRUE(list.loaded);
    EXPECT_FALSE(list.received);
    // The id is in the second of the three rows, and places count from 0.
    EXPECT_EQ(list.place, 1);
    EXPECT_EQ(ListOf(week, "9999").place, -1);
    EXPECT_EQ(ListOf(week, "").place, -1);

    // No medal and no reward: the week is written but nothing waits.
    week.state = 0;
    week.count = 0;
    due = DueOf(week);
    EXPECT_FALSE(due.medalDue);
    EXPECT_FALSE(due.rewardDue);

    // The player has had the week.
    week.state = kGold;
    // Medal and count would both make the week due again, so flag is the only thing holding them
    // back.
    week.count = 1;
    week.flag = true;
    due = DueOf(week);
    EXPECT_FALSE(due.medalDue);
    EXPECT_FALSE(due.rewardDue);
    EXPECT_TRUE(ListOf(week, "2001").received);
}

} // namespace

} // namespace WeekRankRulesTestCases
