// The collection pages' shared rules against their tables: list shapes, level bars (with the
// mend for maxima below 5), time-left boundaries, trial ends on a fake clock, harvest cycles, the
// hand book's bases, the pets' stable order and the pet information lines.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CollectionRules.h"
#include "PetData.h"
#include "PkgCS.h"

namespace CollectionRulesTestCases {

namespace {

using namespace HalvornGame::CollectionRules;

// In each row the entries come to the smaller of the order count and the cap, plus one: 12 in
// order with a cap of 9 gives 9 + 1 = 10. Soft scrolling starts at the sixth entry, whichever cap
// applies, so 4 in order (5 entries) stays hard and 5 in order (6 entries) turns soft.
TEST(CollectionRulesTest, SelectionListsHoldTheShownItemsAndOneMore) {
    struct Case {
        uint32_t inOrder;
        uint32_t cap;
        uint32_t entries;
        bool soft;
    };
    const Case cases[] = {
        {0, 9, 1, false},  {4, 9, 5, false}, {5, 9, 6, true}, {9, 9, 10, true},
        {12, 9, 10, true}, {4, 8, 5, false}, {8, 8, 9, true}, {11, 8, 9, true},
    };
    for (const Case& c : cases) {
        const ListShape shape = SelectionListShape(c.inOrder, c.cap);
        EXPECT_EQ(shape.entries, c.entries) << c.inOrder << " of " << c.cap;
        EXPECT_EQ(shape.softScroll, c.soft) << c.inOrder << " of " << c.cap;
    }
}

// With a maximum of 10 a fifth is two levels and only whole fifths count: level 3 holds one, so
// the bar stays at 0.2 until level 4 brings it to 0.4. Level 1 therefore shows an empty bar, and
// only level 10 a full one.
TEST(CollectionRulesTest, LevelBarsMoveInFifthsAndSmallMaximaFillByLevel) {
    const float tenths[] = {0.0f, 0.2f, 0.2f, 0.4f, 0.4f, 0.6f, 0.6f, 0.8f, 0.8f, 1.0f};
    for (uint32_t level = 1; level <= 10; ++level) {
        EXPECT_FLOAT_EQ(LevelBarFill(level, 10), tenths[level - 1]) << "level " << level;
    }
    // A maximum of 3 has no whole fifth: the bar shows the share of the maximum.
    const float thirds[] = {1.0f / 3.0f, 2.0f / 3.0f, 1.0f};
    for (uint32_t level = 1; level <= 3; ++level) {
        EXPECT_FLOAT_EQ(LevelBarFill(level, 3), thirds[level - 1]) << "level " << level;
    }
    // A maximum of zero must give an empty bar rather than a division by zero.
    EXPECT_FLOAT_EQ(LevelBarFill(1, 0), 0.0f);
    // A level above its maximum is held at a full bar; seven fifths would otherwise draw as 1.4.
    EXPECT_FLOAT_EQ(LevelBarFill(7, 5), 1.0f);
}

// Each unit takes over exactly on its boundary: 3599 seconds still reads as 59 minutes 59 seconds,
// 3600 as 1 hour 0 minutes 0 seconds. The day text carries only days and hours, so the 59 spare
// seconds of the last row vanish from {2, 5}.
TEST(CollectionRulesTest, TimeLeftTextsChangeAtTheDayAndHourBoundaries) {
    struct Case {
        uint32_t seconds;
        const char* key;
        std::vector<int32_t> numbers;
    };
    const Case cases[] = {
        {0, "TEXT_Remaining_Minutes", {0, 0}},
        {59, "TEXT_Remaining_Minutes", {0, 59}},
        {3599, "TEXT_Remaining_Minutes", {59, 59}},
        {3600, "TEXT_Remaining_Hours", {1, 0, 0}},
        {3661, "TEXT_Remaining_Hours", {1, 1, 1}},
        {86399, "TEXT_Remaining_Hours", {23, 59, 59}},
        {86400, "TEXT_Remaining_Days", {1, 0}},
        {2 * 86400 + 5 * 3600 + 59, "TEXT_Remaining_Days", {2, 5}},
    };
    for (const Case& c : cases) {
        const TimeLeft left = TimeLeftOf(c.seconds);
        EXPECT_STREQ(left.key, c.key) << c.seconds;
        // The count has to match before the loop, which runs to left.count and would otherwise
        // index past the end of the expected numbers.
        ASSERT_EQ(left.count, static_cast<int>(c.numbers.size())) << c.seconds;
        for (int i = 0; i < left.count; ++i) {
            EXPECT_EQ(left.numbers[i], c.numbers[static_cast<size_t>(i)]) << c.seconds << " #" << i;
        }
    }
}

// The end on the local clock is expiry + localMinusServer, and what is left is that end minus now,
// never below zero. With expiry 1000 and a difference of 50 the end is 1050, so at 1040 ten
// seconds remain. A difference of -2000 puts the end at -1000, which is why the sum must be
// signed: an unsigned one would wrap into a huge time left.
TEST(CollectionRulesTest, TrialsEndOnTheLocalClockShiftedByTheServerDifference) {
    struct Case {
        uint32_t expiry;
        int64_t localMinusServer;
        int64_t now;
        uint32_t left;
    };
    const Case cases[] = {
        {0, 0, 1000, 0},      // owned for good: no trial
        {1000, 0, 999, 1},    // the last second still runs
        {1000, 0, 1000, 0},   // ends on its second
        {1000, 50, 1040, 10}, // local clock ahead of the server
        {1000, -2000, 0, 0},  // an end before the epoch counts as ended
        {1000, -100, 899, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TrialSecondsLeft(c.expiry, c.localMinusServer, c.now), c.left)
            << c.expiry << " " << c.localMinusServer << " " << c.now;
    }
}

// Only whole elapsed periods count: 3699 - 100 = 3599 gives none, one second later gives one. A
// period of zero yields one cycle even when the start lies ahead of the clock, so that case has to
// be settled before the elapsed time is looked at or divided.
TEST(CollectionRulesTest, HarvestsRipenAfterWholePeriodsAndAtOnceWithoutOne) {
    struct Case {
        int64_t now;
        int64_t start;
        uint32_t period;
        uint32_t cycles;
    };
    const Case cases[] = {
        {100, 100, 3600, 0},  {3699, 100, 3600, 0},
        {3700, 100, 3600, 1}, {50, 100, 3600, 0}, // a start ahead of the clock is still growing
        {100, 100, 0, 1},     {0, 100, 0, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HarvestCycles(c.now, c.start, c.period), c.cycles)
            << c.now << " " << c.start << " " << c.period;
    }
}

// The second argument is the base shown last. Qualities 0 to 5 must ignore it, so the loop passes
// 7, a value the expected table does not contain; quality 6 hands it back unchanged.
TEST(CollectionRulesTest, HandBookBasesFollowTheQualityAndSixKeepsTheLast) {
    const int32_t expected[] = {0, 0, 1, 2, 2, 3};
    for (uint32_t quality = 0; quality < 6; ++quality) {
        EXPECT_EQ(HandBookBaseIndex(quality, 7), expected[quality]) << quality;
    }
    EXPECT_EQ(HandBookBaseIndex(6, 2), 2);
    EXPECT_EQ(HandBookBaseIndex(6, 0), 0);
}

TEST(CollectionRulesTest, PetsSortByRarityKeepingEqualOnesInOrder) {
    std::vector<HalvornGame::PetData> pets;
    const uint32_t rarities[] = {1, 3, 1, 5, 3, 1};
    for (uint64_t i = 0; i < 6; ++i) {
        HalvornGame::PetData pet;
        // Ids rise with insertion order, so among pets of equal rarity rising ids in the result
        // prove that the sort is stable. Highest rarity comes first: 103 (5), then 101 and 104
        // (3), then 100, 102 and 105 (1).
        pet.petId = 100 + i;
        pet.rarity = rarities[i];
        pets.push_back(pet);
    }
    SortPetsByRarity(pets);
    std::vector<uint64_t> ids;
    for (const auto& pet : pets) {
        ids.push_back(pet.petId);
    }
    EXPECT_EQ(ids, (std::vector<uint64_t>{103, 101, 104, 100, 102, 105}));
}

TEST(CollectionRulesTest, PetInformationShowsPresentBonusesUpToThree) {
    // Coin and score are fractions shown as percentages (0.15 reads 15%), while the other float
    // bonuses are seconds printed without trailing zeros. The fly star bonus is a multiplier, so 1
    // changes nothing and gives no line, and 2 reads 200%. In the row with four bonuses present
    // the ladder, last in the display order, is the one dropped.
    struct Case {
        const char* name;
        float coin, score, sprint, invincible, magnet;
        uint32_t flyStar;
        float ladder;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"coin and sprint", 0.15f, 0, 2.5f, 0, 0, 0, 0, {"金币加成: 15%", "冲刺时间加成: 2.5s"}},
        {"fly star 1", 0, 0, 0, 0, 0, 1, 0, {}},
        {"fly star 2", 0, 0, 0, 0, 0, 2, 0, {"飞星得分加成: 200%"}},
        {"four present", 0, 0.1f, 1, 3, 0, 0, 4, {"分数加成: 10%", "冲刺时间加成: 1s", "无敌时间加成: 3s"}},
        {"magnet and ladder", 0, 0, 0, 0, 1.25f, 0, 0.5f, {"磁铁时间加成: 1.25s", "云梯时间加成: 0.5s"}},
    };
    for (const Case& c : cases) {
        PkgCS::PetConfig config{};
        config.coinAddition = c.coin;
        config.scoreAddition = c.score;
        config.sprintAddition = c.sprint;
        config.invincibleAddition = c.invincible;
        config.magnetAddition = c.magnet;
        config.flyStarBonus = c.flyStar;
        config.ladderAddition = c.ladder;
        EXPECT_EQ(PetInfoBonusLines(config), c.lines) << c.name;
    }
}

} // namespace

} // namespace CollectionRulesTestCases
