#include "GameUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "r3aTimer.h"

namespace GameUtilsTestCases {

namespace {

using HalvornGame::GetCurTime;
using HalvornGame::GetTimeDesc;
using HalvornGame::IdFileStem;
using HalvornGame::replace_string;

struct ReplaceCase {
    std::string text;
    std::string from;
    std::string to;
    int count;
    std::string result;
};

TEST(IdFileStem, KeepsAPlainIdAndNamesAnyOtherByItsDigest) {
    const std::string longest(63, 'z');
    const struct {
        std::string id;
        std::string stem;
    } cases[] = {
        {"Ab_9-z", "Ab_9-z"},
        {longest, longest},
        // MD5 digests of the ids, worked out apart from the game.
        {"", "~d41d8cd98f00b204e9800998ecf8427e"},
        {"../x", "~c5af1e9093f9db20e7e0470c14295da4"},
        {longest + "z", "~3ecc49f9d9d6c263b4f0de7fc3f38aed"},
        {"a b", "~0cc9cd4dd26c5137b675a0d819cb9ab0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IdFileStem(c.id), c.stem) << c.id;
    }
}

TEST(ReplaceString, ReplacesLeftToRightWithoutSearchingInsertedText) {
    const ReplaceCase cases[] = {
        {"xxx", "x", "xx", 3, "xxxxxx"},
        {"aaaa", "aa", "a", 2, "aa"},
        {"{0} and {0}", "{0}", "Bo", 2, "Bo and Bo"},
        {"abc", "", "z", 0, "abc"},
        {"abc", "d", "z", 0, "abc"},
        {"abab", "ab", "", 2, ""},
        {"", "a", "b", 0, ""},
        {"ab", "abc", "z", 0, "ab"},
    };
    for (const ReplaceCase& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(replace_string(text, c.from, c.to), c.count) << c.text << " " << c.from;
        EXPECT_EQ(text, c.result) << c.text << " " << c.from;
    }
}

struct AgeCase {
    long long secondsAgo;
    const char* text;
};

TEST(TimeDesc, GivesDaysHoursOrAtLeastOneMinute) {
    const std::time_t now = 1700000000;
    const AgeCase cases[] = {
        {0, "1分钟前"},
        {-500, "1分钟前"}, // the future counts as now
        {59, "1分钟前"},
        {90, "1分钟前"},
        {120, "2分钟前"},
        {3599, "59分钟前"},
        {3600, "1小时前"},
        {3 * 3600, "3小时前"},
        {24 * 3600 - 1, "23小时前"},
        {24 * 3600, "1天前"},
        {400 * 24 * 3600 + 5, "400天前"},
    };
    for (const AgeCase& c : cases) {
        const unsigned int then = static_cast<unsigned int>(now - c.secondsAgo);
        EXPECT_EQ(GetTimeDesc(then, now), c.text) << c.secondsAgo;
    }
}

TEST(TimeDesc, ReadsTheClockWithoutAPresentGiven) {
    const unsigned int then = static_cast<unsigned int>(std::time(nullptr)) - 3 * 3600;
    EXPECT_EQ(GetTimeDesc(then), "3小时前");
}

TEST(CurTime, FollowsTheVirtualClockInMilliseconds) {
    r3a::TimerUseVirtualClock(5000);
    EXPECT_DOUBLE_EQ(GetCurTime(nullptr), 5.0);
    r3a::TimerAdvanceVirtual(60);
    EXPECT_DOUBLE_EQ(GetCurTime(), 5.06);
    r3a::TimerUseSystemClock();
    const double wall = GetCurTime();
    EXPECT_NEAR(wall, static_cast<double>(std::time(nullptr)), 2.0);
    // Microseconds, not whole seconds.
    double frac = 0.0;
    for (int i = 0; i < 100 && frac == 0.0; ++i) {
        frac = GetCurTime() - std::floor(GetCurTime());
    }
    EXPECT_NE(frac, 0.0);
}

} // namespace

} // namespace GameUtilsTestCases
