#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "AnaNetworkUtil.h"
#include "HttpTestPeer.h"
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

// The local name is the machine's with ".local"; its address is what that name resolves to (read
// as a host name, not as a URL, which would never have a host).
TEST(AnaNetworkUtilTest, TheLocalNameAndItsAddress) {
    char name[256] = {};
    ASSERT_EQ(gethostname(name, sizeof(name) - 1), 0);
    const std::optional<std::string> local = AnaNetworkUtil::localHostname();
    ASSERT_TRUE(local.has_value());
    EXPECT_EQ(*local, std::string(name) + ".local");
    std::optional<std::string> resolved;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* results = nullptr;
    if (getaddrinfo(local->c_str(), nullptr, &hints, &results) == 0 && results != nullptr) {
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(results->ai_addr)->sin_addr, text, sizeof(text));
        resolved = std::string(text);
        freeaddrinfo(results);
    }
    EXPECT_EQ(AnaNetworkUtil::localIPAddress(), resolved);
}

// A web document comes back as its text; anything else as a description of why not: another
// scheme (never fetched), a document past 1 MiB, bytes that are not UTF-8, a server that is gone.
TEST(AnaNetworkUtilTest, AddressFromURLReadsSmallWebDocumentsOnly) {
    testpeers::HttpTestPeer peer;
    ASSERT_TRUE(peer.Start());
    const std::string text = "caf\xC3\xA9 \xE6\x97\xA5";
    peer.SetBody("/doc", text);
    peer.SetBody("/big", std::string(1024 * 1024 + 1, 'a'));
    peer.SetBody("/bytes", std::string("\xFF\xFE\x00\x01", 4));
    EXPECT_EQ(AnaNetworkUtil::addressFromURL(peer.Url("/doc")), text);
    EXPECT_EQ(AnaNetworkUtil::addressFromURL(peer.Url("/big")), "The document is too large");
    EXPECT_EQ(AnaNetworkUtil::addressFromURL(peer.Url("/bytes")), "The document is not UTF-8 text");
    EXPECT_EQ(AnaNetworkUtil::addressFromURL("file:///etc/hostname"), "The URL is not a web address");
    const std::string gone = peer.Url("/doc");
    peer.Stop();
    const std::string answer = AnaNetworkUtil::addressFromURL(gone);
    EXPECT_FALSE(answer.empty());
    EXPECT_NE(answer, text);
}

} // namespace AnaNetworkUtilTestCases
