/*
 * Checks how the host's network status maps to the game's network type, and that time is read from
 * the engine's clock.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "HostNetwork.h"
#include "NPNetWorkUtils.h"
#include "TestSupport.h"

namespace NPNetWorkUtilsTestCases {

namespace {

using HalvornGame::NPNetWorkUtils;

class NPNetWorkUtilsTest : public ::testing::Test {
protected:
    // The status outlives a test, so it goes back to WiFi for whichever test runs next.
    void TearDown() override { host::SetNetworkStatus(host::kNetworkStatusWiFi); }
};

TEST_F(NPNetWorkUtilsTest, NetworkTypeFollowsTheHostStatus) {
    struct Row {
        int32_t status;
        int32_t type;
    };
    // 2 is a mobile status some devices report; the host layer itself never sets it.
    const Row rows[] = {{0, -1}, {1, 0}, {2, 1}, {3, 1}, {4, -1}, {-1, -1}};
    for (const Row& row : rows) {
        host::SetNetworkStatus(row.status);
        EXPECT_EQ(NPNetWorkUtils::GetCurrentNetworkType(), row.type) << "status " << row.status;
        // Availability has to agree with the type: -1, which unknown values such as 4 also give,
        // means no network.
        EXPECT_EQ(NPNetWorkUtils::IsNetworkAvailable(), row.type != -1) << "status " << row.status;
    }
}

TEST_F(NPNetWorkUtilsTest, TimeIsTheEngineClockInSeconds) {
    testsupport::VirtualClock clock(1234567);
    // Milliseconds divided by 1000; the 20000 added below are 20 seconds.
    EXPECT_DOUBLE_EQ(NPNetWorkUtils::GetCurTime(), 1234.567);
    clock.Advance(20000);
    EXPECT_DOUBLE_EQ(NPNetWorkUtils::GetCurTime(), 1254.567);
}

} // namespace

} // namespace NPNetWorkUtilsTestCases
