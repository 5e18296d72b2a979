/*
 * Checks the host's network status, the names that map to it and the observers told of its
 * changes. The status is shared by the whole process, so each test ends by putting WiFi back,
 * which the first expectation of the other relies on.
 */
#include <gtest/gtest.h>

#include "HostNetwork.h"

#include <vector>

namespace HostNetworkTestCases {

namespace {

TEST(HostNetwork, WiFiUntilSetAndNamesMapToTheirStatus) {
    EXPECT_EQ(host::GetNetworkStatus(), host::kNetworkStatusWiFi);
    host::SetNetworkStatus(host::kNetworkStatusCellular);
    EXPECT_EQ(host::GetNetworkStatus(), 3);
    host::SetNetworkStatus(host::kNetworkStatusWiFi);

    EXPECT_EQ(host::NetworkStatusFromName("wifi"), 1);
    EXPECT_EQ(host::NetworkStatusFromName("cellular"), 3);
    EXPECT_EQ(host::NetworkStatusFromName("none"), 0);
    // Names are matched by exact case, and an unknown one gives no value rather than the 0 that
    // "none" stands for.
    EXPECT_FALSE(host::NetworkStatusFromName("WIFI").has_value());
    EXPECT_FALSE(host::NetworkStatusFromName("").has_value());
}

// Observers hear each change once, with the new status; setting the status it already has is no change.
TEST(HostNetwork, ObserversHearEveryChange) {
    std::vector<int32_t> heard;
    const host::NetworkObserverId id =
        host::AddNetworkObserver([&heard](int32_t status) { heard.push_back(status); });
    ASSERT_NE(id, 0u);
    // An id of 0 means that nothing was registered, as for an empty callback.
    EXPECT_EQ(host::AddNetworkObserver(nullptr), 0u);
    host::SetNetworkStatus(host::kNetworkStatusWiFi);
    host::SetNetworkStatus(host::kNetworkStatusCellular);
    host::SetNetworkStatus(host::kNetworkStatusCellular);
    host::SetNetworkStatus(host::kNetworkStatusNone);
    // The observer writes to a local vector, so it must go before the test returns; the WiFi set
    // next is therefore not heard.
    host::RemoveNetworkObserver(id);
    host::SetNetworkStatus(host::kNetworkStatusWiFi);
    EXPECT_EQ(heard, (std::vector<int32_t>{host::kNetworkStatusCellular, host::kNetworkStatusNone}));
    EXPECT_EQ(host::GetNetworkStatus(), host::kNetworkStatusWiFi);
}

} // namespace

} // namespace HostNetworkTestCases
