// Whole-program test of --trace-events: a headless run writes the events it delivered (entity
// events, and the run-control and page events of the AI and GUI managers), one a line, and a
// trace file that cannot be written stops the start.

#include "E2ESupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>

namespace EventTraceE2ETestCases {

namespace {

TEST(EventTraceE2ETest, WritesOneLinePerDeliveredEntityEvent) {
    testsupport::TempDir dir;
    const std::string trace = dir.Path() + "/events.txt";
    e2e::RunResult run = e2e::RunHalvorn(
        dir, e2e::With({"--headless", "--fixed-step", "16", "--frames", "150", "--trace-events", trace}));
    ASSERT_EQ(run.status, 0) << run.err;
    std::istringstream in(dir.Read("events.txt"));
    const std::regex form("[0-9]+ (5|9|10)/[0-9]+ [^ ]+");
    size_t lines = 0;
    uint64_t lastFrame = 0;
    for (std::string line; std::getline(in, line); ++lines) {
        EXPECT_TRUE(std::regex_match(line, form)) << line;
        const uint64_t frame = std::stoull(line);
        EXPECT_GE(frame, lastFrame) << line;
        EXPECT_LT(frame, 150u) << line;
        lastFrame = frame;
    }
    EXPECT_GT(lines, 0u);
}

TEST(EventTraceE2ETest, AnUnwritableTraceStopsTheStart) {
    testsupport::TempDir dir;
    e2e::RunResult run = e2e::RunHalvorn(
        dir, e2e::With({"--headless", "--frames", "1", "--trace-events", dir.Path() + "/no/such/dir/t.txt"}));
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("--trace-events: cannot write"), std::string::npos) << run.err;
}

} // namespace

} // namespace EventTraceE2ETestCases
