// Whole-program test of the first worlds: the game starts on the logo world without the loading
// view, then walks on to the main menu behind it, each world built once and in order; and the
// time from start-up to the first rendered frame is reported.

#include "E2ESupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace WorldSequenceE2ETestCases {

namespace {

// The world loader's lines, in the order the run wrote them.
std::vector<std::string> WorldLines(const std::string& log) {
    std::vector<std::string> lines;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        const size_t at = line.find("WorldLoader: ");
        if (at != std::string::npos) {
            lines.push_back(line.substr(at));
        }
    }
    return lines;
}

TEST(WorldSequenceE2ETest, StartsOnTheLogoWorldAndMovesOnToTheMainMenu) {
    testsupport::TempDir dir;
    // 193 frames of 16 ms: the logo world stands 2.2 s, then the login page's debug login switches to
    // the main menu's world within a few frames.
    const std::string shot = dir.Path() + "/menu.png";
    const std::string trace = dir.Path() + "/events.txt";
    e2e::RunResult run = e2e::RunHalvorn(dir, e2e::With({"--headless", "--fixed-step", "16", "--frames", "193",
                                                         "--screenshot", shot, "--trace-events", trace}));
    ASSERT_EQ(run.status, 0) << run.err;
    // The debug login's menu is its debug start page alone, shown once: not a black screen.
    const std::vector<e2e::TraceLine> events = e2e::ParseTrace(dir.Read("events.txt"));
    EXPECT_EQ(e2e::Count(events, "10/40", "FuncDebug"), 1u);
    EXPECT_EQ(e2e::Count(events, "10/40", "Hall"), 0u);
    const e2e::Png png = e2e::ReadPng(shot);
    ASSERT_TRUE(png.ok);
    EXPECT_FALSE(e2e::AllBlack(png));
    // The launch log of this first launch: its counter and its device line.
    EXPECT_EQ(dir.Read("home/Log/Halvorn_Log_ID"), std::string("\x01\x00\x00\x00", 4));
    EXPECT_EQ(dir.Read("home/Log/Halvorn_Log_1.txt").rfind("Device: IOS\t960 * 640\n", 0), 0u);
    const std::vector<std::string> expected = {
        "WorldLoader: building world 1",
        "WorldLoader: building world 3",
        "WorldLoader: world 3 loaded",
    };
    // A root template missing from the content would add a line here.
    EXPECT_EQ(WorldLines(run.err), expected) << run.err;

    // Measured, not asserted: wall-clock time depends on the machine.
    const size_t at = run.err.find("Shell: first frame rendered ");
    ASSERT_NE(at, std::string::npos) << run.err;
    double ms = -1.0;
    ASSERT_EQ(std::sscanf(run.err.c_str() + at, "Shell: first frame rendered %lf ms", &ms), 1);
    EXPECT_GE(ms, 0.0);
    RecordProperty("first_frame_ms", std::to_string(ms));
    std::printf("start-up to the first rendered frame: %.1f ms\n", ms);
}

// A short run ends before the logo time is up: only the logo world is built.
TEST(WorldSequenceE2ETest, AShortRunStaysOnTheLogoWorld) {
    testsupport::TempDir dir;
    const std::string trace = dir.Path() + "/events.txt";
    e2e::RunResult run = e2e::RunHalvorn(
        dir, e2e::With({"--headless", "--fixed-step", "16", "--frames", "20", "--trace-events", trace}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(WorldLines(run.err), std::vector<std::string>{"WorldLoader: building world 1"}) << run.err;
    EXPECT_EQ(e2e::Count(e2e::ParseTrace(dir.Read("events.txt")), "10/40", "FuncDebug"), 0u);
}

} // namespace

} // namespace WorldSequenceE2ETestCases
