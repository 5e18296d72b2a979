#include <gtest/gtest.h>

#include "HostNetwork.h"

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
    EXPECT_FALSE(host::NetworkStatusFromName("WIFI").has_value());
    EXPECT_FALSE(host::NetworkStatusFromName("").has_value());
}

} // namespace

} // namespace HostNetworkTestCases
