// Whole-program test of the draw states a run draws: while the run loads, the game draws the
// content's list of them ahead, and the run then draws no state outside that list, so that no
// frame of the run waits for the GL driver to prepare code for a state it meets the first time.

#include "E2ESupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace RunDrawStatesE2ETestCases {

namespace {

// Seed 1 with 16 ms steps: the run's world is built at frame 249, the runner dies near frame 973
// and the settlement page shows near frame 1413.
TEST(RunDrawStatesE2ETest, TheRunDrawsOnlyStatesDrawnAheadWhileItLoaded) {
    testsupport::TempDir dir;
    const std::string script = dir.Write("script.txt", "1440 quit\n");
    const std::string drawn = dir.Path() + "/drawn.txt";
    const e2e::RunResult run = e2e::RunHalvorn(
        dir, e2e::With({"--headless", "--fixed-step", "16", "--seed", "1", "--script", script}),
        {"HALVORN_DRAW_STATES_OUT=" + drawn});
    ASSERT_EQ(run.status, 0) << run.err;

    unsigned warmed = 0;
    unsigned listed = 0;
    const size_t line = run.err.find(" draw states of Shader/DrawStates.txt drawn ahead");
    ASSERT_NE(line, std::string::npos) << run.err;
    const size_t start = run.err.rfind("NP2DSRenderStep: ", line);
    ASSERT_NE(start, std::string::npos);
    ASSERT_EQ(std::sscanf(run.err.c_str() + start, "NP2DSRenderStep: %u of the %u", &warmed, &listed), 2);
    // The menu drew some of the run's states already; the rest are drawn ahead.
    EXPECT_GT(warmed, 0u);
    EXPECT_LT(warmed, listed);

    std::ifstream shippedFile(std::string(HALVORN_CONTENT) + "/Shader/DrawStates.txt");
    std::ostringstream shipped;
    shipped << shippedFile.rdbuf();
    const std::set<std::string> ahead = e2e::DrawStateLines(shipped.str());
    ASSERT_EQ(ahead.size(), listed);
    const std::set<std::string> states = e2e::DrawStateLines(dir.Read("drawn.txt"));
    ASSERT_FALSE(states.empty());
    for (const std::string& state : states) {
        EXPECT_EQ(ahead.count(state), 1u) << "a state the run draws and the list misses: " << state;
    }
}

} // namespace

} // namespace RunDrawStatesE2ETestCases
