/*
 * Checks what each getter leaves in a buffer that already holds the caller's default, so that
 * "nothing copied", "cleared" and "cut short" can be told apart. Network status, device facts and
 * the home directory are replaced through the host layer's overrides, which outlive a single test,
 * so each test puts back what it changed. The identifier tests run on a keychain in a temporary
 * home and follow it through being kept, removed and damaged.
 */
#include "NPSystemInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "HostDevice.h"
#include "HostKeychain.h"
#include "HostNetwork.h"
#include "HostPaths.h"
#include "TestSupport.h"

namespace NPSystemInfoTestCases {

namespace {

// What a text operation leaves in a 64-byte buffer the login pre-filled with "NULL".
template <class Op> std::string Filled(Op op, int32_t n = 64) {
    char buffer[64];
    // The filler is not zero, so a copy that loses the terminator shows up as extra characters in
    // the result. The bounded length below keeps the read inside the buffer even then; n itself
    // must not exceed 64.
    std::memset(buffer, 0x7F, sizeof(buffer));
    std::strcpy(buffer, "NULL");
    op(buffer, n);
    return std::string(buffer, strnlen(buffer, sizeof(buffer)));
}

TEST(NPSystemInfo, ReportsTheScreenInPixels) {
    NPSystemInfo::SetMainScreen(320.0f, 480.0f, 2.0f);
    EXPECT_EQ(NPSystemInfo::GetScreenWidth(), 640);
    EXPECT_EQ(NPSystemInfo::GetScreenHeight(), 960);
    // A screen without a scale counts its points as pixels.
    NPSystemInfo::SetMainScreen(960.0f, 640.0f, 0.0f);
    EXPECT_EQ(NPSystemInfo::GetScreenWidth(), 960);
    EXPECT_EQ(NPSystemInfo::GetScreenHeight(), 640);
}

TEST(NPSystemInfo, NamesTheNetworkAndLeavesNoCarrier) {
    // The status is shared by the whole process, so the value found here is put back after the
    // loop.
    const int32_t saved = host::GetNetworkStatus();
    struct Case {
        int32_t status;
        const char* expected;
    } const cases[] = {
        {host::kNetworkStatusWiFi, "WIFI"},
        {host::kNetworkStatusCellular, "3G"},
        {host::kNetworkStatusNone, ""}, // cleared
        {7, "NULL"},                    // an unknown status copies nothing
    };
    for (const Case& c : cases) {
        host::SetNetworkStatus(c.status);
        EXPECT_EQ(Filled(NPSystemInfo::GetNetworkType), c.expected) << c.status;
    }
    host::SetNetworkStatus(saved);
    EXPECT_EQ(Filled(NPSystemInfo::GetTelecomOper), "NULL");
}

TEST(NPSystemInfo, ReadsTheDeviceFactsOfTheHost) {
    host::DeviceFacts facts;
    facts.model = "x86_64";
    facts.systemVersion = "6.1.0-test";
    // 3 GiB is 3 * 1024 MiB, hence the 3072 expected below.
    facts.memoryBytes = 3ull << 30;
    facts.processors = 4;
    host::SetDeviceFactsOverride(facts);
    EXPECT_EQ(Filled(NPSystemInfo::GetTermHardVer), "x86_64");
    EXPECT_EQ(Filled(NPSystemInfo::GetTermSoftVer), "6.1.0-test");
    EXPECT_EQ(Filled(NPSystemInfo::GetCpuHardware), "null,0,4");
    EXPECT_EQ(NPSystemInfo::GetMemory(), 3072);
    // A text that fills the buffer is cut there, unterminated: the caller's own text goes on.
    EXPECT_EQ(Filled(NPSystemInfo::GetTermSoftVer, 3), "6.1L");
    facts.systemVersion.clear();
    // The host is handed the changed facts again; the default must now survive, since an empty
    // version is not copied.
    host::SetDeviceFactsOverride(facts);
    EXPECT_EQ(Filled(NPSystemInfo::GetTermSoftVer), "NULL");
    host::ClearDeviceOverrides();

    NPSystemInfo::GetSystemInfo("llvmpipe", "OpenGL ES 2.0 Mesa");
    EXPECT_EQ(Filled(NPSystemInfo::GetGLRender), "llvmpipe");
    EXPECT_EQ(Filled(NPSystemInfo::GetGLVersion), "OpenGL ES 2.0 Mesa");
    // The default alone would pass here; the check fails only if an empty version was copied over
    // it.
    EXPECT_FALSE(Filled(NPSystemInfo::GetAppVersion).empty());
    EXPECT_EQ(NPSystemInfo::GetDensity(), 0);
}

TEST(NPSystemInfo, KeepsTheUUIDUntilItsKeychainEntryGoes) {
    testsupport::TempDir home;
    // Set before the first read, so the identifier is made and stored in the temporary home.
    host::SetHomeOverride(home.Path());
    const std::string first = Filled(NPSystemInfo::GetUUID);
    // 32 hex digits and 4 hyphens. A shorter text must stop the test, because index 14 is read
    // next: after groups of 8 and 4 digits and two hyphens, it is the third group's first digit,
    // which holds the version.
    ASSERT_EQ(first.size(), 36u);
    EXPECT_EQ(first[14], '4'); // a random (version 4) UUID
    // The same value again shows that the first call stored it and did not just hand it out.
    EXPECT_EQ(Filled(NPSystemInfo::GetUUID), first);
    ASSERT_TRUE(host::KeychainRemove(NPSystemInfo::kKeychainName, NPSystemInfo::kKeychainName));
    const std::string second = Filled(NPSystemInfo::GetUUID);
    EXPECT_EQ(second.size(), 36u);
    EXPECT_NE(second, first);
    EXPECT_EQ(Filled(NPSystemInfo::GetUUID), second);
    host::SetHomeOverride("");
}

// A keychain that cannot be read whole costs the device its identifier: one line says so, and
// names nothing the file held.
TEST(NPSystemInfo, ADamagedKeychainGivesANewUUIDWithOneLine) {
    testsupport::TempDir home;
    host::SetHomeOverride(home.Path());
    const std::string first = Filled(NPSystemInfo::GetUUID);
    std::string file = home.Read("Library/Keychain");
    // Proves that the first call wrote the file, so there is an entry to damage.
    ASSERT_FALSE(file.empty());
    file.insert(file.size() / 2, "zz"); // the entry's password is no longer hex
    home.Write("Library/Keychain", file);
    {
        // Capture begins after the first identifier is made, so only the two calls below can add
        // lines.
        testsupport::LogCapture log;
        const std::string second = Filled(NPSystemInfo::GetUUID);
        EXPECT_EQ(second.size(), 36u);
        EXPECT_NE(second, first);
        EXPECT_EQ(Filled(NPSystemInfo::GetUUID), second);
        // One line for two calls: the first replaces the lost identifier and reports it, the
        // second finds the stored one and never reaches the log. Stopping here on a mismatch also
        // guards the access to the first line.
        ASSERT_EQ(log.Lines().size(), 1u);
        const std::string line = log.Lines()[0];
        EXPECT_NE(line.find(host::KeychainPath() +
                            " cannot be read whole (1 damaged line): the device gets a new identifier"),
                  std::string::npos)
            << line;
        EXPECT_EQ(line.find(first), std::string::npos) << line;
    }
    host::SetHomeOverride("");
}

} // namespace

} // namespace NPSystemInfoTestCases
