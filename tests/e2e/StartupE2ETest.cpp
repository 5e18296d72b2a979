// Whole-program tests of the start: the frame the launch draws is the first one shown, and the
// libraries of features a start does not use stay out of the process.

#include "E2ESupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace StartupE2ETestCases {

namespace {

TEST(StartupE2ETest, TheFirstFrameDrawnIsShownAtOnceAndNoHttpLibraryIsLoaded) {
    testsupport::TempDir dir;
    // On the real clock, as a player starts it: whether the launch's own update is due depends on
    // how long the start took. The loader names every library it maps.
    e2e::RunResult run = e2e::RunHalvorn(dir, e2e::With({"--headless", "--frames", "3"}),
                                         {"LD_DEBUG=files", "HALVORN_START_STAGES=1"});
    ASSERT_EQ(run.status, 0) << run.err;

    const size_t rendered = run.err.find("Shell: first frame rendered ");
    const size_t presented = run.err.find("Shell: first frame presented ");
    ASSERT_NE(rendered, std::string::npos) << run.err;
    ASSERT_NE(presented, std::string::npos) << run.err;
    EXPECT_LT(rendered, presented);
    EXPECT_NE(run.err.find("Start stage first present: "), std::string::npos);
    // A frame the launch draws is shown by the launch, before the loop's first step.
    const size_t active = run.err.find("Application did become active");
    ASSERT_NE(active, std::string::npos);
    if (rendered < active) {
        EXPECT_LT(presented, active);
    }

    // Nothing in a short offline start sends a request: libcurl is never opened.
    EXPECT_NE(run.err.find("file=libSDL2-2.0.so.0"), std::string::npos) << "no loader log";
    EXPECT_EQ(run.err.find("libcurl"), std::string::npos);
}

} // namespace

} // namespace StartupE2ETestCases
