// Whole-program test of a long headless run's memory: an off-screen surface has no display to
// hold frames back, and frames the GL driver queues without limit would make the process grow
// with every frame.

#include "E2ESupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <fstream>
#include <string>

namespace HeadlessMemoryE2ETestCases {

namespace {

using e2e::With;

// The script's unknown keys change nothing in the game and log the frame's line: marks the test
// waits for before it reads the process's peak.
TEST(HeadlessMemory, PeakStaysFlatOverTwelveThousandFrames) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's own bookkeeping grows with the run";
#else
    testsupport::TempDir dir;
    const std::string script = dir.Write("marks.txt", "3000 key memory-mark-a\n12000 key memory-mark-b\n");
    // The smallest screen: the growth does not depend on the size, the run's cost does. The
    // software rasteriser held to two threads falls behind as it does on a small machine, where
    // unbounded queueing shows at once; with a thread per core it may keep up for a while.
    e2e::Started started = e2e::StartHalvorn(dir,
                                             With({"--headless", "--fixed-step", "16", "--seed", "1",
                                                   "--mute", "--device-class", "1", "--script", script}),
                                             {"LP_NUM_THREADS=2"});
    const bool reachedMark = e2e::WaitForOutput(started, "memory-mark-a", 300);
    const uint64_t early = e2e::StatusKb(started.pid, "VmHWM");
    const bool reachedEnd = reachedMark && e2e::WaitForOutput(started, "memory-mark-b", 600);
    const uint64_t late = e2e::StatusKb(started.pid, "VmHWM");
    e2e::SignalHalvorn(started, SIGTERM);
    e2e::RunResult run = e2e::WaitHalvorn(started, 60);
    ASSERT_TRUE(reachedEnd) << run.err;
    EXPECT_EQ(run.status, 128 + SIGTERM) << run.err;
    ASSERT_GT(early, 0u);
    EXPECT_LE(static_cast<double>(late), 1.3 * static_cast<double>(early))
        << "peak resident kB at frame 3000: " << early << ", at frame 12000: " << late;
#endif
}

} // namespace

} // namespace HeadlessMemoryE2ETestCases
