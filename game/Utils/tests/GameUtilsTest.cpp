/*
 * Checks the game's text and time helpers: file stems made from ids, in-place text replacement,
 * age texts and the current time in seconds. Most tests walk a table of inputs and expected
 * results. The age tests share a fixture that installs a language table from a sandbox file and
 * restores the language column afterwards. The clock test switches a shared clock to virtual time,
 * and must switch it back before it compares with wall time.
 */
#include "GameUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "NPConfig.h"
#include "NPGUILanguage.h"
#include "TestSupport.h"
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
    // The length border: 63 characters still pass unchanged, while the same id with one more z
    // becomes a tilde and 32 hex digits.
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
    // In aaaa the pairs at 0 and 2 each become a, giving aa and a count of 2; searching the result
    // again would leave a single a. An empty search text matches nothing.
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
        // The replacement edits its argument, so each case works on a copy.
        std::string text = c.text;
        EXPECT_EQ(replace_string(text, c.from, c.to), c.count) << c.text << " " << c.from;
        EXPECT_EQ(text, c.result) << c.text << " " << c.from;
    }
}

struct AgeCase {
    // Signed, so that a negative age can stand for a time still to come.
    long long secondsAgo;
    const char* english;
    const char* chinese;
};

// The age texts of both languages, as the shipped language table gives them.
class TimeDesc : public ::testing::Test {
protected:
    void SetUp() override {
        mSavedLanguage = NPConfig::mGlobalLang;
        // Column 0 is English and 1 is Chinese, counted after Key and Number.
        NPConfig::mGlobalLang = 0;
        mSandbox.Bundle().Write(
            "Language.csv", "Key,Number,English,Chinese\n"
                            "TEXT_Time_Minute_Ago,1,%d minute ago,%d\xE5\x88\x86\xE9\x92\x9F\xE5\x89\x8D\n"
                            "TEXT_Time_Minutes_Ago,2,%d minutes ago,%d\xE5\x88\x86\xE9\x92\x9F\xE5\x89\x8D\n"
                            "TEXT_Time_Hour_Ago,3,%d hour ago,%d\xE5\xB0\x8F\xE6\x97\xB6\xE5\x89\x8D\n"
                            "TEXT_Time_Hours_Ago,4,%d hours ago,%d\xE5\xB0\x8F\xE6\x97\xB6\xE5\x89\x8D\n"
                            "TEXT_Time_Day_Ago,5,%d day ago,%d\xE5\xA4\xA9\xE5\x89\x8D\n"
                            "TEXT_Time_Days_Ago,6,%d days ago,%d\xE5\xA4\xA9\xE5\x89\x8D\n");
        NPGUILanguage::sInstance = new NPGUILanguage("Language.csv");
    }
    void TearDown() override {
        NPGUILanguage::ShutDown();
        NPConfig::mGlobalLang = mSavedLanguage;
    }

    // Outlives TearDown, so the table's file is there for the whole of each test.
    testsupport::FileSandbox mSandbox;
    uint16_t mSavedLanguage = 0;
};

TEST_F(TimeDesc, GivesDaysHoursOrAtLeastOneMinuteInThePlayersLanguage) {
    const std::time_t now = 1700000000;
    // Units are cut, not rounded: 90 s is 1 minute, and 86399 s is 23 hours, one second short of a
    // day.
    const AgeCase cases[] = {
        {0, "1 minute ago", "1\xE5\x88\x86\xE9\x92\x9F\xE5\x89\x8D"},
        {-500, "1 minute ago", "1\xE5\x88\x86\xE9\x92\x9F\xE5\x89\x8D"}, // the future counts as now
        {59, "1 minute ago", "1\xE5\x88\x86\xE9\x92\x9F\xE5\x89\x8D"},
        {90, "1 minute ago", "1\xE5\x88\x86\xE9\x92\x9F\xE5\x89\x8D"},
        {120, "2 minutes ago", "2\xE5\x88\x86\xE9\x92\x9F\xE5\x89\x8D"},
        {3599, "59 minutes ago", "59\xE5\x88\x86\xE9\x92\x9F\xE5\x89\x8D"},
        {3600, "1 hour ago", "1\xE5\xB0\x8F\xE6\x97\xB6\xE5\x89\x8D"},
        {3 * 3600, "3 hours ago", "3\xE5\xB0\x8F\xE6\x97\xB6\xE5\x89\x8D"},
        {24 * 3600 - 1, "23 hours ago", "23\xE5\xB0\x8F\xE6\x97\xB6\xE5\x89\x8D"},
        {24 * 3600, "1 day ago", "1\xE5\xA4\xA9\xE5\x89\x8D"},
        {400 * 24 * 3600 + 5, "400 days ago", "400\xE5\xA4\xA9\xE5\x89\x8D"},
    };
    // Both columns are read through the one table made in SetUp, so a language change must show
    // without a reload.
    for (uint16_t column : {0, 1}) {
        NPConfig::mGlobalLang = column;
        for (const AgeCase& c : cases) {
            // An age of -500 gives 1700000500, later than the present.
            const unsigned int then = static_cast<unsigned int>(now - c.secondsAgo);
            EXPECT_EQ(GetTimeDesc(then, now), column == 0 ? c.english : c.chinese) << c.secondsAgo;
        }
    }
}

TEST_F(TimeDesc, ReadsTheClockWithoutAPresentGiven) {
    // A slow run only adds seconds, and the text holds until a fourth full hour has passed.
    const unsigned int then = static_cast<unsigned int>(std::time(nullptr)) - 3 * 3600;
    EXPECT_EQ(GetTimeDesc(then), "3 hours ago");
}

TEST_F(TimeDesc, APresentFarAheadStillGivesACount) {
    // A 64-bit present far past a 32-bit time: the count is held to what a text can take.
    const std::time_t now = static_cast<std::time_t>(1) << 60;
    // 2^60 seconds are about 13 trillion days, far above the largest 32-bit int.
    EXPECT_EQ(GetTimeDesc(0, now), "2147483647 days ago");
}

TEST(CurTime, FollowsTheVirtualClockInMilliseconds) {
    r3a::TimerUseVirtualClock(5000);
    EXPECT_DOUBLE_EQ(GetCurTime(nullptr), 5.0);
    r3a::TimerAdvanceVirtual(60);
    EXPECT_DOUBLE_EQ(GetCurTime(), 5.06);
    r3a::TimerUseSystemClock();
    const double wall = GetCurTime();
    // The tolerance covers the fraction that time() drops and a second ticking over between the
    // two readings.
    EXPECT_NEAR(wall, static_cast<double>(std::time(nullptr)), 2.0);
    // Microseconds, not whole seconds.
    double frac = 0.0;
    // A single reading may fall on a whole second by chance, so up to 100 are tried.
    for (int i = 0; i < 100 && frac == 0.0; ++i) {
        frac = GetCurTime() - std::floor(GetCurTime());
    }
    EXPECT_NE(frac, 0.0);
}

} // namespace

} // namespace GameUtilsTestCases
