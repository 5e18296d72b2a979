#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "HostBundleInfo.h"
#include "HostDevice.h"
#include "HostPasteboard.h"
#include "HostUUID.h"
#include "KelvraEventTestSupport.h"
#include "TestSupport.h"

namespace KelvraHelperTestCases {

TEST(KelvraHelperTest, VersionsCompareByTheirNumbers) {
    struct Case {
        const char* a;
        const char* b;
        int order;
    };
    const Case cases[] = {
        {"1.10.0", "1.2", 1},   {"1.2", "1.10.0", -1}, {"1.1.0", "1.1.0", 0}, {"1.1.0", "1.0.9", 1},
        {"1.1.0", "2.0", -1},   {"1.1.0", "1.1", 1},   {"1.1", "1.1.0", -1},  {"01.1.0", "1.1.0", 0},
        {"1.1.0", "1.1.00", 0}, {"10", "9", 1},        {"", "", 0},           {"", "0", -1},
        {"1.1.0", "1.1.0b", -1}, {"1.1.a", "1.1.0", 1}, {"99999999999999999999", "1", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(KelvraHelper::compareVersions(c.a, c.b), c.order);
        EXPECT_EQ(KelvraHelper::compareVersions(c.b, c.a), -c.order);
    }
}

TEST(KelvraHelperTest, LanguageIsTheLocalesTag) {
    struct Case {
        const char* locale;
        const char* tag;
    };
    const Case cases[] = {
        {"en_US.UTF-8", "en-US"}, {"nb_NO", "nb-NO"}, {"de", "de"}, {"sr_RS@latin", "sr-RS"},
        {"C", "en"},              {"POSIX", "en"},    {"", "en"},   {"C.UTF-8", "en"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(KelvraEnv::languageFromLocale(c.locale), c.tag);
    }
}

TEST(KelvraHelperTest, NetworkNameFollowsTheHostsStatus) {
    const struct {
        int32_t status;
        const char* name;
    } cases[] = {{host::kNetworkStatusWiFi, "WIFI"}, {host::kNetworkStatusCellular, "CellNetwork"},
                 {host::kNetworkStatusNone, ""}, {42, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        host::SetNetworkStatus(c.status);
        EXPECT_EQ(KelvraHelper::networkName(), c.name);
    }
    host::SetNetworkStatus(host::kNetworkStatusWiFi);
}

TEST(KelvraHelperTest, HardwareAddressIsNeverReadAndTheFailureTextStandsInstead) {
    EXPECT_EQ(KelvraHelper::getMacAddress(), "if_nametoindex failure");
}

TEST(KelvraHelperTest, EnvironmentComesFromTheHost) {
    testsupport::TempDir bundle;
    const std::string plist = bundle.Write("Info.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>CFBundleVersion</key><string>77</string>
<key>CFBundleShortVersionString</key><string>3.1.4</string>
</dict></plist>
)");
    host::SetBundleInfoPathForTesting(plist);
    const char* savedLang = std::getenv("LANG");
    const std::string lang = savedLang != nullptr ? savedLang : "";
    setenv("LANG", "fr_CA.UTF-8", 1);
    KelvraEnv::setScreenSize(1136, 640);

    const KelvraEnv env = KelvraEnv::collect();
    EXPECT_EQ(env.language(), "fr-CA");
    EXPECT_EQ(env.resolution(), "1136x640");
    EXPECT_EQ(env.app_version(), "3.1.4");
    EXPECT_EQ(env.sdk_version(), "1.1.0");
    EXPECT_EQ(env.platform(), host::GetDeviceFacts().systemName);
    EXPECT_EQ(env.devicename(), host::GetDeviceFacts().model);
    EXPECT_FALSE(env.timezone().empty());
    EXPECT_FALSE(env.ifa() || env.ifv() || env.mccmnc());
    EXPECT_TRUE(host::IsUUIDText(env.deviceid()));
    // The id is shared with the other applications through its pasteboard.
    EXPECT_EQ(host::PasteboardData(KelvraEnv::kDeviceIdPasteboard, KelvraEnv::kDeviceIdType), env.deviceid());
    EXPECT_EQ(KelvraEnv::collect().deviceid(), env.deviceid());

    KelvraEnv::setScreenSize(0, 0);
    if (savedLang != nullptr) {
        setenv("LANG", lang.c_str(), 1);
    } else {
        unsetenv("LANG");
    }
    host::SetBundleInfoPathForTesting("");
}

TEST(KelvraHelperTest, TimeZoneIsNamedAsTheSystemNamesIt) {
    const char* saved = std::getenv("TZ");
    const std::string before = saved != nullptr ? saved : "";
    const struct {
        const char* tz;
        const char* name;
    } cases[] = {
        {"Europe/Oslo", "Europe/Oslo"},
        {":America/Sao_Paulo", "America/Sao_Paulo"},
        {":/usr/share/zoneinfo/Asia/Tokyo", "Asia/Tokyo"},
        {"UTC", "UTC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tz);
        setenv("TZ", c.tz, 1);
        EXPECT_EQ(KelvraEnv::collect().timezone(), c.name);
    }
    if (saved != nullptr) {
        setenv("TZ", before.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

} // namespace KelvraHelperTestCases
