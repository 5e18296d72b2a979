// Whole-program test of the start-up's resource update: the update-server peer offers one silent
// package, which the HTTP peer serves as a zip made here; the game installs it, ends the update
// step with 10/359 and reads the package's file in place of the shipped one in the same run.

#include "E2ESupport.h"
#include "HttpTestPeer.h"
#include "TestSupport.h"
#include "UpdateServerPeer.h"
#include "ZipTestBuilder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>

#include <string>
#include <vector>

namespace ResourceUpdateE2ETestCases {

namespace {

using e2e::Exists;

// The background alternations are read once the update is over; the package's copy names a
// background of its own with a change count the game leaves out, and says so in the log.
constexpr const char* kPackagedConfig =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Data><Alternation><Background BGFileName=\"BG_FromPackage.npSprite\" ChangeCount=\"0\" GameType=\"0\"/>"
    "</Alternation></Data>\n";

TEST(ResourceUpdateE2ETest, ASilentPackageIsInstalledAndReadInTheSameRun) {
    const std::string zip = testsupport::ZipTestBuilder()
                                .Stored("Config/", "")
                                .Deflated("Config/AlternateBG_Config.xml", kPackagedConfig)
                                .Build();
    testpeers::HttpTestPeer http;
    ASSERT_TRUE(http.Start());
    http.SetBody("/pkg/res1.zip", zip);

    const testpeers::UpdatePeerPackage package = e2e::SilentPackage(zip, http.Url("/pkg/res1.zip"));
    testpeers::UpdateServerPeer updates;
    updates.SetDefaultAnswer(testpeers::UpdatePeerAnswer::Offer({package}));
    ASSERT_TRUE(updates.StartThread());

    // The loop does not wait for the network: the run goes on until the start-up has moved on,
    // however long the exchange takes, and is then ended.
    testsupport::TempDir dir;
    e2e::Started started = e2e::StartHalvorn(
        dir, e2e::With({"--headless", "--update-server", "127.0.0.1:" + std::to_string(updates.Port()),
                        "--fixed-step", "16", "--seed", "1", "--frames", "100000", "--trace-events",
                        dir.Path() + "/events.txt"}));
    const bool movedOn = e2e::WaitForOutput(started, "WorldLoader: building world 3");
    e2e::SignalHalvorn(started, SIGTERM);
    const e2e::RunResult run = e2e::WaitHalvorn(started);
    updates.Stop();
    http.Stop();
    ASSERT_TRUE(movedOn) << run.err;

    // The game asked once, for the build's version.
    const std::vector<testpeers::UpdatePeerRequest> requests = updates.Requests();
    ASSERT_EQ(requests.size(), 1u) << run.err;
    EXPECT_EQ(requests[0].problem, "");
    EXPECT_EQ(requests[0].versionText, "0.1.0.0");

    // Installed: the version file, the update list, and no package file left over.
    const std::string library = dir.Path() + "/home/Library/";
    EXPECT_EQ(dir.Read("home/Library/resourceVersion").substr(0, 7), "0.1.1.0");
    EXPECT_EQ(dir.Read("home/Library/Caches/Upgrade/Upgrade.list"), "Config/AlternateBG_Config.xml\n");
    EXPECT_FALSE(Exists(library + "update.pkg"));

    // The step ended with 10/359 and the start-up moved on; the package's file was read.
    const std::vector<e2e::TraceLine> trace = e2e::ParseTrace(dir.Read("events.txt"));
    EXPECT_GT(e2e::FirstFrame(trace, "10/359", "Logo"), 0) << run.err;
    EXPECT_NE(run.err.find("change count 0 of BG_FromPackage.npSprite"), std::string::npos) << run.err;
}

} // namespace

} // namespace ResourceUpdateE2ETestCases
