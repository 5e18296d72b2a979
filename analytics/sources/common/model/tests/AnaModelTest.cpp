/*
 * Checks what AnaModel takes from the bundle, the device facts, the network status and the stored
 * defaults, and what it writes back to the home. The fixture fixes those inputs before a test body
 * runs and drops its home, bundle and device overrides afterwards. Bundle, facts and screen size
 * are set before the model that is to read them is built. A restart is played by dropping the
 * defaults held in memory, so the next read goes to the file; one test forks a real second process
 * instead.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <optional>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "AnaDeviceUtil.h"
#include "AnaModel.h"
#include "HostBundleInfo.h"
#include "HostDevice.h"
#include "HostNetwork.h"
#include "HostPaths.h"
#include "HostUUID.h"
#include "HostUserDefaults.h"
#include "TestSupport.h"

namespace AnaModelTestCases {

// FNV-1a of "1.6.1", "1.0" and "1.1", worked out by hand from the hash's definition.
constexpr uint32_t kHashSdkVersion = 0x6f5c7dc1u;
constexpr uint32_t kHash10 = 0xeb421bf2u;
constexpr uint32_t kHash11 = 0xec421d85u;

// A home and a bundle of their own, the device facts fixed, Wi-Fi.
class AnaModelTest : public ::testing::Test {
protected:
    AnaModelTest() {
        // The home is redirected before the defaults are dropped, so that what the test reads and
        // stores belongs to its own directory.
        host::SetHomeOverride(mHome.Path());
        host::ResetUserDefaultsForTesting();
        host::DeviceFacts facts;
        facts.model = "x86_64";
        facts.systemName = "Linux";
        facts.systemVersion = "6.1.0";
        // 4 GiB, which the tests expect back as a RAM size of 4096. The ull suffix matters: 4
        // shifted left by 30 is 2^32, too large for a 32-bit int.
        facts.memoryBytes = 4ull << 30;
        facts.processors = 4;
        host::SetDeviceFactsOverride(facts);
        host::SetNetworkStatus(host::kNetworkStatusWiFi);
        setBundle("1.0");
    }
    // The body runs before mBundle and mHome are destroyed, so the overrides are gone by the time
    // their directories are.
    ~AnaModelTest() override {
        host::SetBundleInfoPathForTesting("");
        host::ClearDeviceOverrides();
        host::ResetUserDefaultsForTesting();
        host::SetHomeOverride("");
    }

    // Both arguments go into the XML as they are: version must need no escaping, and extra must be
    // whole key and value pairs. The channel written here is the 10001 that later tests expect.
    void setBundle(const std::string& version, const std::string& extra = "") {
        host::SetBundleInfoPathForTesting(mBundle.Write(
            "Info.plist", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                          "<key>CFBundleIdentifier</key><string>org.halvorn.game</string>"
                          "<key>CFBundleVersion</key><string>" +
                              version + "</string><key>CHANNEL_SKERRIT</key><string>10001</string>" + extra +
                              "</dict></plist>"));
    }

    // What a new process finds: the user defaults read again from their file.
    static void newProcess() { host::ResetUserDefaultsForTesting(); }

    testsupport::TempDir mHome;
    testsupport::TempDir mBundle;
};

// The rounds build on one another: they share one home, so each launch continues from the counters
// the round before it stored. Their order therefore matters. The third round shows the two
// counters parting: the total goes on to 3 while the count for the new version starts again at 1.
TEST_F(AnaModelTest, LaunchesAreCountedInAllAndPerVersion) {
    struct Launch {
        const char* version;
        int32_t startCount;
        int32_t versionStartCount;
        bool isnew;
        bool isNewWithVer;
        uint32_t versionHash;
    };
    // The hash sums wrap at 32 bits: 0xeb421bf2 + 0x6f5c7dc1 gives 0x5a9e99b3 once the carry is
    // dropped. The bundle names no build here, so a fingerprint has just these two parts.
    const Launch launches[] = {
        {"1.0", 1, 1, true, true, kHash10 + kHashSdkVersion},   // the first launch ever
        {"1.0", 2, 2, false, false, kHash10 + kHashSdkVersion}, // the same version again
        {"1.1", 3, 1, false, true, kHash11 + kHashSdkVersion},  // after an update
    };
    for (const Launch& launch : launches) {
        SCOPED_TRACE(launch.startCount);
        setBundle(launch.version);
        newProcess();
        AnaModel model;
        model.completeLaunch();
        model.initCollectData();
        EXPECT_EQ(model.appStartCount(), launch.startCount);
        EXPECT_EQ(model.appStartCountCurrVersion(), launch.versionStartCount);
        EXPECT_EQ(model.isnew(), launch.isnew);
        EXPECT_EQ(model.isNewWithVer(), launch.isNewWithVer);
        EXPECT_EQ(model.versionuuid(), static_cast<int32_t>(launch.versionHash));

        // Dropped once more so that the checks below see what reached the file, not what the model
        // left in memory.
        newProcess();
        EXPECT_EQ(host::UserDefaultValue("vesk_not_first_usage"), host::PlistValue::Boolean(true));
        EXPECT_EQ(host::UserDefaultValue("ana_start_count"), host::PlistValue::Real(launch.startCount));
        EXPECT_EQ(host::UserDefaultValue("ana_ver_start"), host::PlistValue::Real(launch.versionStartCount));
        // The hash becomes signed before it becomes a real, so a sum with its top bit set would be
        // stored as a negative number.
        EXPECT_EQ(host::UserDefaultValue("ana_ver_hash"),
                  host::PlistValue::Real(static_cast<int32_t>(launch.versionHash)));
    }
}

// The counters come from a file that may hold anything: values out of range saturate, a value
// that is no number counts as none.
TEST_F(AnaModelTest, StoredCountersAreReadAsTruncatedNumbers) {
    struct Stored {
        host::PlistValue value;
        int32_t read;
    };
    // 41.9 loses its fraction and is not rounded up to 42. The text "12" counts as 0 although its
    // characters are digits, because the type of the stored value decides.
    const Stored cases[] = {
        {host::PlistValue::Real(41.9), 41},        {host::PlistValue::Integer(7), 7},
        {host::PlistValue::Real(1e12), INT32_MAX}, {host::PlistValue::Real(-1e12), INT32_MIN},
        {host::PlistValue::String("12"), 0},
    };
    // One model serves all the cases, so getStartCount() has to read the store on each call; a
    // value cached at construction would fail the second case.
    AnaModel model;
    for (const Stored& stored : cases) {
        host::SetUserDefault("ana_start_count", stored.value);
        EXPECT_EQ(model.getStartCount(), stored.read);
    }
    // Saving 0 leaves what is stored.
    model.saveStartCount(5);
    model.saveStartCount(0);
    EXPECT_EQ(model.getStartCount(), 5);
}

TEST_F(AnaModelTest, TheFingerprintIsTheSameInAnotherProcess) {
    EXPECT_EQ(AnaModel::stringHash(""), 0x811c9dc5u);
    EXPECT_EQ(AnaModel::stringHash("1.6.1"), kHashSdkVersion);
    // With neither a version nor a build, the SDK version's hash alone is left: a missing part
    // adds nothing to the sum.
    EXPECT_EQ(AnaModel::versionFingerprint(std::nullopt, std::nullopt),
              static_cast<int32_t>(kHashSdkVersion));
    // The same fingerprint is worked out here and in a forked child, which sends its four bytes
    // back through a pipe. The fixed number at the end also catches a change that would alter both
    // processes alike.
    const int32_t here = AnaModel::versionFingerprint(std::string("1.0"), std::string("B7"));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int32_t there = AnaModel::versionFingerprint(std::string("1.0"), std::string("B7"));
        const bool written = write(fds[1], &there, sizeof(there)) == static_cast<ssize_t>(sizeof(there));
        // _exit skips the exit handlers and the flushing of stdio buffers copied from the parent,
        // which would otherwise repeat test output.
        _exit(written ? 0 : 1);
    }
    // The parent's write end must be closed before the read: if the child died without writing,
    // the read would otherwise wait forever instead of seeing the end of the pipe.
    close(fds[1]);
    int32_t there = 0;
    EXPECT_EQ(read(fds[0], &there, sizeof(there)), static_cast<ssize_t>(sizeof(there)));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(there, here);
    // 0xeb421bf2 + 0x09dd3936 + 0x6f5c7dc1 wraps to 0x647bd2e9, which is this number.
    EXPECT_EQ(here, 1685836521); // the hashes of "1.0", "B7" and "1.6.1" summed by hand
}

TEST_F(AnaModelTest, ConstructionTakesBundleAndSystemFacts) {
    setBundle("1.0", "<key>APPKEY_SKERRIT</key><string>KEY9</string>"
                     "<key>com.corvane.qel.uuid</key><string></string>"
                     "<key>CFBundleExecutable</key><string>halvorn-linux-x86_64-build</string>");
    AnaModel model;
    EXPECT_EQ(model.appId(), "KEY9");
    EXPECT_EQ(model.bundleId(), "org.halvorn.game");
    EXPECT_EQ(model.appVersion(), "1.0");
    EXPECT_EQ(model.appVerbuild(), std::nullopt); // an empty build is none
    EXPECT_EQ(model.sdkId(), "corvane.mzimo.analytics");
    EXPECT_EQ(model.sdkVersion(), "1.6.1");
    EXPECT_EQ(model.platformId(), 2);
    EXPECT_EQ(model.osVer(), "6.1.0");
    // The number does not follow the version text: 6.1.0 is set, yet 7 is expected, and the memo
    // line below carries it as 7.000000.
    EXPECT_FLOAT_EQ(model.osVerFloat(), 7.0f);
    EXPECT_EQ(model.hardwareOs(), "x86_64;Linux6.1.0");
    EXPECT_EQ(model.hardwareModel(), "x86_64");
    EXPECT_EQ(model.qua(), "10000");
    EXPECT_EQ(model.gatewayIP(), "unknown");
    // The executable's name is cut to its first 16 characters, from the 26 in the bundle.
    EXPECT_EQ(model.getExecutAble(), "halvorn-linux-x8");
    model.completeLaunch();
    // The device's name is its model, never the machine's host name.
    EXPECT_EQ(model.deviceName(), "x86_64");
    EXPECT_EQ(model.imsi(), "");

    // Just the system name is emptied. Model and version are still there, but the whole text
    // becomes "unknown" rather than a string with a gap in it.
    host::DeviceFacts noName = host::GetDeviceFacts();
    noName.systemName.clear();
    host::SetDeviceFactsOverride(noName);
    EXPECT_EQ(AnaModel().hardwareOs(), "unknown");
}

// No hardware address, access point, carrier or advertising id is read: their facts keep the
// values of "none".
TEST_F(AnaModelTest, CollectedFactsReadNothingThatIdentifiesTheNetworkOrTheUser) {
    AnaModel model;
    model.initCollectData();
    EXPECT_TRUE(model.collectDataInited());
    EXPECT_EQ(model.macadd(), std::nullopt);
    EXPECT_EQ(model.wifiMac(), "0");
    EXPECT_EQ(model.advUid(), std::nullopt);
    EXPECT_EQ(model.cpuType(), std::nullopt);
    EXPECT_EQ(model.channel_id(), "10001");
    EXPECT_EQ(model.ramSize(), 4096);
    EXPECT_EQ(model.resolution(), "0*0");
    EXPECT_EQ(model.getAPN(), "WiFi");
}

// The resolution is the main screen's pixel size as the shell told it when the facts are
// collected; a screen without a size reads as none.
TEST_F(AnaModelTest, TheResolutionIsTheMainScreensPixelSize) {
    struct Case {
        int32_t width;
        int32_t height;
        const char* resolution;
    };
    // One bad side is enough to void both: 0 by 640 reads as "0*0", not "0*640".
    for (const Case& c : {Case{960, 640, "960*640"}, Case{2048, 1536, "2048*1536"}, Case{0, 640, "0*0"},
                          Case{-1, 640, "0*0"}}) {
        SCOPED_TRACE(c.resolution);
        AnaDeviceUtil::setMainScreenSize(c.width, c.height);
        AnaModel model;
        model.initCollectData();
        EXPECT_EQ(model.resolution(), c.resolution);
    }
    // The fixture does not reset the screen size, so it is put back here for the tests that expect
    // none.
    AnaDeviceUtil::setMainScreenSize(0, 0);
}

TEST_F(AnaModelTest, TheDeviceIdIsAUUIDKeptOwnerOnlyInTheHome) {
    const std::string path = mHome.Path() + "/" + AnaModel::kDeviceIdFile;
    std::string first;
    {
        AnaModel model;
        first = model.getOpenUdid();
        EXPECT_TRUE(host::IsUUIDText(first)) << first;
        EXPECT_EQ(model.openudid(), first);
    }
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // The mask strips the file type bits from the mode and leaves the permissions.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // A second model gives the same id, so it comes from the file and not from the first object.
    EXPECT_EQ(AnaModel().getOpenUdid(), first);
    // A file that holds no UUID is replaced by a new id.
    mHome.Write(AnaModel::kDeviceIdFile, "not an id\n");
    const std::string replaced = AnaModel().getOpenUdid();
    EXPECT_TRUE(host::IsUUIDText(replaced));
    EXPECT_NE(replaced, first);
    EXPECT_EQ(mHome.Read(AnaModel::kDeviceIdFile), replaced + "\n");
    // The id must live in its file alone, with no copy in the user defaults.
    EXPECT_FALSE(host::UserDefaultString("ana_open_udid"));
}

TEST_F(AnaModelTest, TheMemoLineJoinsTheFactsInItsOrder) {
    const std::string udid = "0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9";
    mHome.Write(AnaModel::kDeviceIdFile, udid + "\n");
    const char* saved = std::getenv("LC_ALL");
    // A later setenv may invalidate the text getenv points to, hence the copy. After that, saved
    // just tells whether the variable was set at all.
    const std::string savedText = saved ? saved : "";
    setenv("LC_ALL", "pt_BR.UTF-8", 1);
    AnaModel model;
    model.setGatewayIP(std::string("10.0.0.1"));
    model.initCollectData();
    model.setRomSize(32);
    // The locale is restored before createMemoData() runs, so the BR and pt expected below must
    // have been taken while the model was built or collected its facts.
    if (saved) {
        setenv("LC_ALL", savedText.c_str(), 1);
    } else {
        unsetenv("LC_ALL");
    }
    // A fact without a value still keeps its separator, so the facts after it stay in place: in
    // "_32___0*0" the cpu type and the field after it are both empty.
    const std::string expected = std::string("6.1.0_7.000000") + // osVer, osVerFloat
                                 "_10001__10.0.0.1" +            // channel, (empty), gateway
                                 "__" + udid + "_" +             // imsi, device id, own address
                                 "___Linux_x86_64" +             // (empty), (empty), maker, model
                                 "_____4096_32___0*0" +          // ram, rom, cpu type, (empty), screen
                                 "_WiFi___BR_pt";                // apn, (empty), (empty), country, language
    EXPECT_EQ(model.createMemoData(), expected);
}

TEST_F(AnaModelTest, TheUserIdReadsAsItsLeadingDecimalDigits) {
    struct Case {
        std::optional<std::string> qua;
        int32_t uin;
    };
    // Reading stops at the first character that is no digit, so "123abc" gives 123. Leading spaces
    // and a minus sign are accepted, and a number too large for 32 bits saturates.
    const Case cases[] = {
        {std::string("abc"), 0},
        {std::string("10000"), 10000},
        {std::string("123abc"), 123},
        {std::string("  -42"), -42},
        {std::nullopt, 0},
        {std::string(""), 0},
        {std::string("99999999999"), INT32_MAX},
    };
    AnaModel model;
    for (const Case& c : cases) {
        model.setQua(c.qua);
        EXPECT_EQ(model.getIntUin(), c.uin) << (c.qua ? *c.qua : "(none)");
        // The same 32 bits seen as unsigned: -42 becomes 4294967254.
        EXPECT_EQ(model.uin(), static_cast<uint32_t>(c.uin));
    }
}

} // namespace AnaModelTestCases
