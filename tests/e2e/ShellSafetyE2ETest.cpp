// Whole-program tests of how the shell meets a hostile or careless outside: screenshot paths that
// hold something else, signals that ask it to end, an output nobody reads, touches that never lift.

#include "E2ESupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace ShellSafetyE2ETestCases {

namespace {

using e2e::CountLines;
using e2e::RunHalvorn;
using e2e::RunResult;
using e2e::With;

using e2e::Exists;

// A screenshot never replaces, empties or removes what it cannot be written over; the run fails.
TEST(ShellSafety, ScreenshotLeavesFoldersAndPipesAtItsPathAlone) {
    testsupport::TempDir dir;
    const std::string folder = dir.Path() + "/folder.png";
    dir.Write("folder.png/kept.txt", "kept");
    const std::string fifo = dir.Path() + "/pipe.png";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A reader on the pipe, so that opening it for writing could not wait for one.
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const std::string good = dir.Path() + "/good.png";
    const std::string script =
        dir.Write("shots.txt", "3 screenshot " + fifo + "\n4 screenshot " + good + "\n6 quit\n");

    RunResult run = RunHalvorn(dir, With({"--headless", "--fixed-step", "16", "--frames", "10", "--script",
                                          script, "--screenshot", folder}));
    close(reader);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(dir.Read("folder.png/kept.txt"), "kept");
    struct stat info {};
    ASSERT_EQ(lstat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_NE(run.err.find("Screenshot: cannot write " + fifo + ": not a regular file"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("Screenshot: cannot write " + folder + ": not a regular file"), std::string::npos)
        << run.err;
    // The shots that could be written still are.
    EXPECT_TRUE(e2e::ReadPng(good).ok);
}

struct SignalCase {
    const char* name;
    int signalNumber;
    const char* sendAfter; // a line of the log
    bool inLoop;           // the game shuts down in order first
};

void PrintTo(const SignalCase& c, std::ostream* os) {
    *os << c.name;
}

class TerminationSignalTest : public ::testing::TestWithParam<SignalCase> {};

// A long run (a script that quits only far ahead) asked to end, during the launch or in the loop,
// ends at once with the status of the signal.
TEST_P(TerminationSignalTest, EndsPromptlyWithTheSignalsStatus) {
    testsupport::TempDir dir;
    const std::string script = dir.Write("long.txt", "100000 quit\n");
    e2e::Started started = e2e::StartHalvorn(
        dir, With({"--headless", "--fixed-step", "16", "--frames", "200000", "--script", script}));
    ASSERT_TRUE(e2e::WaitForOutput(started, GetParam().sendAfter));
    e2e::SignalHalvorn(started, GetParam().signalNumber);
    RunResult run = e2e::WaitHalvorn(started, 30);
    EXPECT_EQ(run.status, 128 + GetParam().signalNumber) << run.err;
    if (GetParam().inLoop) {
        EXPECT_EQ(
            CountLines(run.err, "Shell: signal " + std::to_string(GetParam().signalNumber) + ", ending"), 1u)
            << run.err;
        EXPECT_EQ(CountLines(run.err, "frames presented"), 1u) << run.err;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TerminationSignalTest,
    ::testing::Values(SignalCase{"TermDuringLaunch", SIGTERM, "OpenGL ES:", false},
                      SignalCase{"IntDuringLaunch", SIGINT, "OpenGL ES:", false},
                      SignalCase{"TermInTheLoop", SIGTERM, "Application did become active", true},
                      SignalCase{"IntInTheLoop", SIGINT, "Application did become active", true}),
    [](const ::testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

// Output nobody reads (`halvorn | head -1` once head has gone) is no crash: the run goes on and
// ends normally, and no crash report waits for the next start.
TEST(ShellSafety, ClosedOutputPipeIsNoCrash) {
    testsupport::TempDir dir;
    e2e::Started started = e2e::StartHalvorn(
        dir, With({"--headless", "--fixed-step", "16", "--frames", "30"}), {}, {}, e2e::Output::ClosedPipe);
    RunResult run = e2e::WaitHalvorn(started);
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(Exists(dir.Path() + "/home/Log")) << "the crash dispatcher was not set up";
    EXPECT_FALSE(Exists(dir.Path() + "/home/Log/crash.report"));

    e2e::Started help = e2e::StartHalvorn(dir, {"--help"}, {}, {}, e2e::Output::ClosedPipe);
    EXPECT_EQ(e2e::WaitHalvorn(help).status, 1);
}

// Touches that never lift: ten stay down, the rest are ignored (said once each, not for every
// move), and a new finger is taken again once one of the ten lifts. On the demo stage, as the logo
// page would keep a new finger for itself.
TEST(ShellSafety, LiveTouchesAreCappedAtTen) {
    testsupport::TempDir dir;
    std::string script;
    for (int id = 1; id <= 10000; ++id) {
        script += std::to_string(id / 1000) + " touch-down " + std::to_string(id) + " 10 10\n";
    }
    script += "11 touch-move 10000 20 20\n"
              "11 touch-up 10000 20 20\n"
              "12 touch-up 3 10 10\n"
              "13 touch-down 20000 40 40\n"
              "14 touch-down 20001 40 40\n"
              "16 quit\n";
    const std::string path = dir.Write("touches.txt", script);
    RunResult run =
        RunHalvorn(dir, With({"--headless", "--fixed-step", "16", "--script", path}), {e2e::kDemoStageEnv});
    ASSERT_EQ(run.status, 0) << run.err.substr(0, 2000);
    EXPECT_EQ(CountLines(run.err, "IAManager: down id"), 11u);
    EXPECT_EQ(CountLines(run.err, "IAManager: down id 20000 at 40,40"), 1u);
    EXPECT_EQ(CountLines(run.err, "IAManager: up id 3 at"), 1u);
    EXPECT_EQ(CountLines(run.err, " id 10000 at "), 0u);
    EXPECT_EQ(CountLines(run.err, "Touch ignored: 10 touches are down already"), 9990u + 1u);
}

// Switches to the background and back, many in one step, reach the game as at most one going
// away and one coming back per step: each would release and acquire the sound device. Frame 2
// ends where it began (the game still pauses once), frame 4 ends away, frame 6 stays away
// throughout, frame 8 comes back; the game is not stepped from frame 4 to 7.
TEST(ShellSafety, AFloodOfSwitchesInOneStepReachesTheGameOnce) {
    testsupport::TempDir dir;
    std::string script;
    for (int i = 0; i < 50; ++i) {
        script += "2 resign-active\n2 become-active\n";
    }
    for (int i = 0; i < 20; ++i) {
        script += "4 become-active\n4 resign-active\n";
    }
    script += "6 become-active\n6 resign-active\n8 become-active\n10 quit\n";
    const std::string path = dir.Write("switches.txt", script);
    RunResult run = RunHalvorn(dir, With({"--headless", "--fixed-step", "16", "--script", path}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(CountLines(run.err, "Application will resign active"), 2u) << run.err;
    EXPECT_EQ(CountLines(run.err, "Application did become active"), 3u) << run.err;
    EXPECT_NE(run.err.find("Shell: 10 loop steps, 6 frame steps"), std::string::npos) << run.err;
}

} // namespace

} // namespace ShellSafetyE2ETestCases
