#include <gtest/gtest.h>

#include <ctime>

#include "NPCSSocketService.h"
#include "TimeWraper.h"

namespace TimeWraperTestCases {

namespace {

using HalvornGame::TimeWraper;

class TimeWraperTest : public ::testing::Test {
protected:
    void TearDown() override { TimeWraper::SetLocalServerDiff(0); }
};

TEST_F(TimeWraperTest, ConvertsWithTheStoredDifference) {
    EXPECT_EQ(TimeWraper::GetServerTime(1000u), 1000u);
    TimeWraper::SetLocalServerDiff(3600); // the local clock is an hour ahead
    EXPECT_EQ(TimeWraper::GetServerTime(10000u), 6400u);
    EXPECT_EQ(TimeWraper::GetLocalTime(6400u), 10000u);
    const unsigned int before = static_cast<unsigned int>(time(nullptr));
    const unsigned int server = TimeWraper::GetServerTime();
    const unsigned int after = static_cast<unsigned int>(time(nullptr));
    EXPECT_GE(server, before - 3600u);
    EXPECT_LE(server, after - 3600u);

    TimeWraper::SetLocalServerDiff(-60);
    EXPECT_EQ(TimeWraper::GetServerTime(1000u), 1060u);
    EXPECT_EQ(TimeWraper::GetLocalTime(1060u), 1000u);
}

TEST_F(TimeWraperTest, ExpiryIsJudgedOnTheServerClock) {
    TimeWraper::SetLocalServerDiff(3600);
    EXPECT_TRUE(TimeWraper::IsTimeExpired(TimeWraper::GetServerTime()));
    // An hour ahead on the server clock has not come yet, though the local clock has passed it.
    const unsigned int local = TimeWraper::GetSecondsTime();
    EXPECT_FALSE(TimeWraper::IsTimeExpired(local + 100u));
    EXPECT_TRUE(TimeWraper::IsTimeExpired(local - 3600u));

    // A moment before the epoch on the local clock counts as the epoch.
    TimeWraper::SetLocalServerDiff(-2000000);
    EXPECT_TRUE(TimeWraper::IsTimeExpired(5u));
}

// With a game-server connection, expiry follows the connection's own measure of the difference
// (none measured yet here), not the one stored apart from it.
TEST_F(TimeWraperTest, ExpiryFollowsTheConnectionsDifferenceWhenThereIsOne) {
    HalvornGame::NPCSSocketService::Create();
    TimeWraper::SetLocalServerDiff(-3600);
    const unsigned int local = TimeWraper::GetSecondsTime();
    EXPECT_FALSE(TimeWraper::IsTimeExpired(local + 100u));
    EXPECT_TRUE(TimeWraper::IsTimeExpired(local - 100u));
    HalvornGame::NPCSSocketService::DestroyInstance();
}

} // namespace

} // namespace TimeWraperTestCases
