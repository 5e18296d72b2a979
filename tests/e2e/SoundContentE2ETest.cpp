// The content build's sound tables and the sounds they name, as the game reads them from start-up
// to the main menu.

#include "E2ESupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace SoundContentE2ETestCases {

namespace {

TEST(SoundContent, EverySoundTheTablesNameIsShippedAndTheMenuTrackLoads) {
    testsupport::TempDir dir;
    // 193 frames of 16 ms reach the main menu, which selects (and so decodes) its track.
    const e2e::RunResult run =
        e2e::RunHalvorn(dir, e2e::With({"--headless", "--fixed-step", "16", "--frames", "193"}));
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(e2e::CountLines(run.err, "WorldLoader: world 3 loaded"), 1u) << run.err;
    // A table refused or missing, or a sound it names that cannot be read, each leaves a line.
    EXPECT_EQ(e2e::CountLines(run.err, "PlayAudioMgr:"), 0u) << run.err;
    EXPECT_EQ(e2e::CountLines(run.err, "NPAudioLoader:"), 0u) << run.err;
}

} // namespace

} // namespace SoundContentE2ETestCases
