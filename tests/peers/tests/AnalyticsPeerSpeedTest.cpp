#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "AnalyticsPeerEnvelope.h"
#include "AnalyticsPeerSpeed.h"
#include "AnalyticsPeerTestBytes.h"

namespace AnalyticsPeerSpeedTestCases {

using testpeers::AnalyticsPeerTestBytes;

// One IP result struct: "WiFi", "", "127.0.0.1", port 8080 (two bytes), connect 3, test time
// 1700000000000 (eight bytes), send 1, wait 2, read 4, protocol 1, result 0 (a zero head), empty
// error bytes.
const std::string kPeerSpeedIp = "0A 06 04 57 69 46 69 16 00 26 09 31 32 37 2E 30 2E 30 2E 31 31 1F 90 40 03 "
                                 "53 00 00 01 8B CF E5 68 00 60 01 70 02 80 04 90 01 AC BD 00 0C 0B ";
// One host result: "", "", "h", five zero times, test time 0 at tag 10, then the address at tag
// 14 and the two-byte heads of tags 15 ("/x") and 16 (port 80).
const std::string kPeerSpeedHost = "0A 06 00 16 00 26 01 68 3C 4C 5C 6C 7C AC E6 07 31 2E 32 2E 33 2E 34 "
                                   "F6 0F 02 2F 78 F0 10 50 0B ";

TEST(AnalyticsPeerSpeedTest, TheTargetSetIsWrittenFieldByField) {
    testpeers::AnalyticsPeerSpeedTargets targets;
    targets.ips.push_back({"127.0.0.1", 7, 1});
    targets.domainUrls.push_back("http://a/");
    targets.domains.push_back({"http://b/", 1});
    EXPECT_EQ(testpeers::BuildAnalyticsPeerSpeedTargets(targets),
              AnalyticsPeerTestBytes("09 00 01 0A 06 09 31 32 37 2E 30 2E 30 2E 31 10 07 20 01 0B "
                                     "19 00 01 06 09 68 74 74 70 3A 2F 2F 61 2F "
                                     "29 00 01 0A 06 09 68 74 74 70 3A 2F 2F 62 2F 10 01 0B "
                                     "39 0C"));
    // No targets: four empty lists (a zero head for each count).
    EXPECT_EQ(testpeers::BuildAnalyticsPeerSpeedTargets({}),
              AnalyticsPeerTestBytes("09 0C 19 0C 29 0C 39 0C"));
}

TEST(AnalyticsPeerSpeedTest, TheCommonStrategyEnablesTheModulesGiven) {
    EXPECT_EQ(
        testpeers::BuildAnalyticsPeerCommonStrategy({1, 3}, 0),
        AnalyticsPeerTestBytes("09 00 02 0A 00 01 16 00 0B 0A 00 03 16 00 0B 1A 06 00 16 00 20 01 30 02 0B "
                               "2C 30 18 46 00"));
}

TEST(AnalyticsPeerSpeedTest, TargetKnobsNeedAnAddressAndTwoNumbers) {
    const struct {
        const char* text;
        bool ok;
        int32_t port;
        int32_t protocolType;
    } cases[] = {
        {"127.0.0.1:7:1", true, 7, 1}, {"127.0.0.1:80:0", true, 80, 0}, {"127.0.0.1:7", false, 0, 0},
        {":7:1", false, 0, 0},         {"127.0.0.1:x:1", false, 0, 0},  {"127.0.0.1:7:1:2", false, 0, 0},
        {"127.0.0.1:7:", false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        testpeers::AnalyticsPeerSpeedIpTarget target;
        ASSERT_EQ(testpeers::ParseAnalyticsPeerSpeedTarget(c.text, &target), c.ok);
        if (c.ok) {
            EXPECT_EQ(target.ip, "127.0.0.1");
            EXPECT_EQ(target.port, c.port);
            EXPECT_EQ(target.protocolType, c.protocolType);
        }
    }
}

TEST(AnalyticsPeerSpeedTest, UploadsGiveTheirSpeedResults) {
    const std::string package = "09 00 01 " + kPeerSpeedIp + "19 0C 29 00 01 " + kPeerSpeedHost;
    const size_t packageBytes = AnalyticsPeerTestBytes(package).size();
    char length[8];
    std::snprintf(length, sizeof length, "%02zX", packageBytes);
    const struct {
        const char* name;
        int64_t cmd;
        std::string buffer;
        bool carries;
        const char* problem; // null: the buffer reads
    } cases[] = {
        {"own package", 2, package, true, nullptr},
        {"mix entry 2", 207, "08 00 01 00 02 1D 00 00 " + std::string(length) + " " + package, true, nullptr},
        {"mix without entry 2", 207, "08 00 01 00 01 1D 00 00 02 09 0C", false, nullptr},
        {"event upload", 1, "09 0C", false, nullptr},
        {"host list left out", 2, "09 00 01 " + kPeerSpeedIp + "19 0C", true, nullptr},
        {"no domain list", 2, "09 0C", false, "no result list at tag 1"},
        // The IP result without its test time (tag 5).
        {"required field missing", 2, "09 00 01 0A 06 00 16 00 26 00 3C 4C 0B 19 0C", false,
         "no integer at tag 5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testpeers::AnalyticsPeerRequest request;
        request.cmd = c.cmd;
        request.buffer = AnalyticsPeerTestBytes(c.buffer);
        if (c.problem != nullptr) {
            try {
                testpeers::AnalyticsPeerUploadSpeed(request);
                ADD_FAILURE() << "read";
            } catch (const std::runtime_error& e) {
                EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
            }
            continue;
        }
        const std::optional<testpeers::AnalyticsPeerSpeedPackage> speed =
            testpeers::AnalyticsPeerUploadSpeed(request);
        ASSERT_EQ(speed.has_value(), c.carries);
        if (!c.carries) {
            continue;
        }
        ASSERT_EQ(speed->ips.size(), 1u);
        const testpeers::AnalyticsPeerSpeedIp& ip = speed->ips.front();
        EXPECT_EQ(ip.apn, "WiFi");
        EXPECT_EQ(ip.destIp, "127.0.0.1");
        EXPECT_EQ(ip.destPort, 8080);
        EXPECT_EQ(ip.connectTime, 3);
        EXPECT_EQ(ip.testTime, 1700000000000);
        EXPECT_EQ(ip.reqSendTime + ip.rspWaitTime + ip.rspReadTime, 7);
        EXPECT_EQ(ip.protocolType, 1);
        EXPECT_EQ(ip.resultCode, 0);
        EXPECT_TRUE(ip.errorInfo.empty());
        EXPECT_TRUE(speed->domains.empty());
        if (!speed->hosts.empty()) {
            EXPECT_EQ(speed->hosts.front().destDomain, "h");
            EXPECT_EQ(speed->hosts.front().hostIp, "1.2.3.4");
            EXPECT_EQ(speed->hosts.front().destUrl, "/x");
            EXPECT_EQ(speed->hosts.front().destPort, 80);
            EXPECT_EQ(testpeers::AnalyticsPeerSpeedText(*speed),
                      ", speed ip 127.0.0.1:8080 code 0 connect 3, host h at 1.2.3.4:80");
        }
    }
}

} // namespace AnalyticsPeerSpeedTestCases
