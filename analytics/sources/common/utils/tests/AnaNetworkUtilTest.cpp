#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "AnaNetworkUtil.h"
#include "HostNetwork.h"

namespace AnaNetworkUtilTestCases {

TEST(AnaNetworkUtilTest, TheLinkFollowsTheHostsNetworkStatus) {
    struct Case {
        int32_t status;
        bool available;
        bool wlan;
        bool wwan;
        const char* apn;
    };
    const Case cases[] = {
        {host::kNetworkStatusWiFi, true, true, false, "WiFi"},
        {host::kNetworkStatusCellular, true, false, true, "unkown;3G"},
        {host::kNetworkStatusNone, false, false, false, "unknown"},
        {42, false, false, false, "unknown"}, // a status not known counts as none
    };
    for (const Case& c : cases) {
        host::SetNetworkStatus(c.status);
        EXPECT_EQ(AnaNetworkUtil::networkAvaliable(), c.available) << c.status;
        EXPECT_EQ(AnaNetworkUtil::activeWLAN(), c.wlan) << c.status;
        EXPECT_EQ(AnaNetworkUtil::activeWWAN(), c.wwan) << c.status;
        EXPECT_FALSE(AnaNetworkUtil::is2G());
        EXPECT_EQ(AnaNetworkUtil::getAPN(), c.apn) << c.status;
        // No carrier is read, on a cellular network either.
        EXPECT_EQ(AnaNetworkUtil::getIMSI(), "");
    }
    host::SetNetworkStatus(host::kNetworkStatusWiFi);
    EXPECT_EQ(AnaNetworkUtil::getWifiMacAddress(), 0);
    EXPECT_EQ(AnaNetworkUtil::localWiFiMac(), std::nullopt);
    EXPECT_EQ(AnaNetworkUtil::getDNSServerIP(), "0.0.0.0");
}

TEST(AnaNetworkUtilTest, IpForHostResolvesTheHostOfAURLOnly) {
    struct Case {
        const char* url;
        std::optional<std::string> ip;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080/probe?x=1", std::string("127.0.0.1")},
        {"tcp://user@127.0.0.2", std::string("127.0.0.2")},
        {"127.0.0.1", std::nullopt}, // no scheme: a URL without a host
        {"http:///path", std::nullopt},
        {"http://[::1]/", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AnaNetworkUtil::ipForHost(c.url), c.ip) << c.url;
    }
}

} // namespace AnaNetworkUtilTestCases
