// Whole-program test of the settlement page of an offline debug run (seed 1, 16 ms steps): the
// script ends the run as a fall at frame 500, once the runner is in place (left alone it dies near
// frame 878, and the page comes as much later), the revive offer times out and the page shows near
// frame 1035. It
// counts the run up, offers no share (an offline run has nobody to share with) and its quick-start
// button retries the run in place.

#include "E2ESupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace SettlementOfflineE2ETestCases {

namespace {

using e2e::Count;
using e2e::FirstFrame;
using e2e::ParseTrace;
using e2e::TraceLine;

// Deliveries of the event to any receiver.
size_t SettleDeliveries(const std::vector<TraceLine>& trace, const std::string& event) {
    return static_cast<size_t>(
        std::count_if(trace.begin(), trace.end(), [&](const TraceLine& line) { return line.event == event; }));
}

// The quick-start button lies at (550..730, 560..624) on the 960 x 640 screen; a click on the
// results first skips what is left of the count-up.
TEST(SettlementOfflineE2ETest, ThePageCountsUpOffersNoShareAndQuickStartRetriesTheRun) {
    testsupport::TempDir dir;
    const std::string counting = dir.Path() + "/counting.png";
    const std::string result = dir.Path() + "/result.png";
    const std::string script = dir.Write("script.txt", "500 end-run\n"
                                                       "1040 screenshot " + counting + "\n"
                                                       "1052 click 480 200\n"
                                                       "1062 screenshot " + result + "\n"
                                                       "1072 click 640 592\n"
                                                       "1322 quit\n");
    const std::string tracePath = dir.Path() + "/events.txt";
    const e2e::RunResult run = e2e::RunHalvorn(dir, e2e::With({"--headless", "--fixed-step", "16", "--seed", "1",
                                                               "--script", script, "--trace-events", tracePath}));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<TraceLine> trace = ParseTrace(dir.Read("events.txt"));

    const int shown = FirstFrame(trace, "10/40", "Profile");
    ASSERT_GT(shown, 0);
    ASSERT_LT(shown, 1040) << "the page is up before the first picture";
    // The count-up clicks on its frames (a short run counts each step in one update).
    EXPECT_GT(SettleDeliveries(trace, "10/203"), 0u);
    // No share was offered or made (no camera flash, no result), and the page never left for the
    // menus.
    for (const char* share : {"10/213", "10/308", "10/335"}) {
        EXPECT_EQ(SettleDeliveries(trace, share), 0u) << share;
    }
    EXPECT_EQ(Count(trace, "10/64", "Game"), 0u);
    // Quick start asks the run controller for a new run in place: the run is retried and the run's
    // pages reset (the settlement page goes), in the same world (no menu world is built).
    const int quick = FirstFrame(trace, "5/89", "Game");
    ASSERT_GT(quick, shown);
    EXPECT_GE(FirstFrame(trace, "10/91", "Game"), quick);
    EXPECT_GE(FirstFrame(trace, "10/111", "MainSceneGUIMgr"), quick);
    EXPECT_EQ(run.err.find("WorldLoader: building world 3", run.err.find("GameAIComp: run over:")), std::string::npos);
    // The new run is played: the runner runs in again.
    const std::vector<int> runIns = e2e::Frames(trace, "10/355", "Game");
    ASSERT_FALSE(runIns.empty());
    EXPECT_GT(runIns.back(), quick);

    // Both pictures show the page's night panel in the middle of the screen.
    for (const std::string& shot : {counting, result}) {
        const e2e::Png png = e2e::ReadPng(shot);
        ASSERT_TRUE(png.ok) << shot;
        EXPECT_TRUE(e2e::Near(e2e::PixelAt(png, 700, 300), e2e::kNight, 24)) << shot;
    }
}

} // namespace

} // namespace SettlementOfflineE2ETestCases
