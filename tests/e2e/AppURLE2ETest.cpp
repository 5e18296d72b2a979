// Whole-program tests of leaving for another application and coming back: URLs that other
// applications open with the game's schemes (from the bundle's Info.plist) arrive on the registry
// socket and are heard before the game becomes active again, as on the phone; a click brings it
// back too.

#include "E2ESupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <string>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace AppURLE2ETestCases {

namespace {

using e2e::With;

// One frame of the app-to-app contract, built by hand: u32 big-endian byte count, then the URL.
bool SendURL(const std::string& socketPath, const std::string& url) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        ADD_FAILURE() << socketPath << ": " << strerror(errno);
        close(fd);
        return false;
    }
    const uint32_t size = static_cast<uint32_t>(url.size());
    std::string frame = {static_cast<char>(size >> 24), static_cast<char>(size >> 16),
                         static_cast<char>(size >> 8), static_cast<char>(size)};
    frame += url;
    const bool sent =
        send(fd, frame.data(), frame.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(frame.size());
    close(fd);
    return sent;
}

TEST(AppURLs, AnotherApplicationsURLIsHeardBeforeTheGameBecomesActive) {
    testsupport::TempDir dir;
    const std::string registry = dir.Path() + "/registry";
    const std::string script = dir.Write("away.txt", "5 resign-active\n");
    e2e::Started started = e2e::StartHalvorn(
        dir, With({"--headless", "--fixed-step", "16", "--mute", "--device-class", "1", "--script", script}),
        {"HALVORN_URL_REGISTRY=" + registry});
    const bool away = e2e::WaitForOutput(started, "Application will resign active");
    // The scheme in capitals: schemes are matched whatever their case.
    const bool sent =
        away && SendURL(registry + "/ost2718281828.sock", "OST2718281828://nothing/here?token=S3CRET");
    const bool heard = sent && e2e::WaitForOutput(started, "Shell: URL from another application");
    e2e::SignalHalvorn(started, SIGTERM);
    e2e::RunResult run = e2e::WaitHalvorn(started, 60);
    ASSERT_TRUE(heard) << run.err;
    const size_t url = run.err.find("Shell: URL from another application: OST2718281828://nothing/here");
    ASSERT_NE(url, std::string::npos) << run.err;
    EXPECT_EQ(e2e::CountLines(run.err, "Application did become active"), 2u) << run.err;
    EXPECT_NE(run.err.find("Application did become active", url), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("S3CRET"), std::string::npos) << "a URL's query must stay out of the log";
    // Both schemes of the demo bundle were registered; leaving removed their sockets.
    EXPECT_EQ(run.err.find("URL listener:"), std::string::npos) << run.err;
    EXPECT_NE(access((registry).c_str(), F_OK), -1);
    EXPECT_EQ(access((registry + "/corvane1000001.sock").c_str(), F_OK), -1);
    EXPECT_EQ(access((registry + "/ost2718281828.sock").c_str(), F_OK), -1);
}

// Left for another application, the window keeps its focus: the player's click brings the game
// back, and that click is not taken for a touch.
TEST(AppURLs, AClickOnTheWindowBringsTheGameBack) {
    testsupport::TempDir dir;
    const std::string script = dir.Write("click.txt", "3 resign-active\n6 click 240 160\n");
    e2e::RunResult run =
        e2e::RunHalvorn(dir, With({"--headless", "--fixed-step", "16", "--mute", "--device-class", "1",
                                   "--frames", "10", "--script", script}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(e2e::CountLines(run.err, "Application will resign active"), 1u) << run.err;
    EXPECT_EQ(e2e::CountLines(run.err, "Application did become active"), 2u) << run.err;
    // Steps 3 to 5 pass in the background; from step 6 on the game runs again.
    EXPECT_NE(run.err.find("Shell: 10 loop steps, 7 frame steps"), std::string::npos) << run.err;
}

} // namespace

} // namespace AppURLE2ETestCases
