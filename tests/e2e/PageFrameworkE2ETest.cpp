// Whole-program test of the pages' life in the running game: an owned page is built hidden with
// its world and shows only on its owner's show request; a world change removes every page, and the
// next world's owner builds its page anew, hidden again and shown again on request.

#include "E2ESupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace PageFrameworkE2ETestCases {

namespace {

using e2e::Count;
using e2e::Frames;
using e2e::ParseTrace;
using e2e::TraceLine;

// The pause page's night panel, left of its buttons, and its coral resume button: the day run's sky
// is neither night nor coral there, the night run's sky is night but not coral.
constexpr uint32_t kPanelX = 310;
constexpr uint32_t kPanelY = 230;
constexpr uint32_t kButtonX = 330;
constexpr uint32_t kButtonY = 250;
// Its quit button, on the 960 x 640 screen.
constexpr const char* kQuitTap = "480 420";

bool PanelShown(const std::string& path) {
    const e2e::Png png = e2e::ReadPng(path);
    EXPECT_TRUE(png.ok) << path;
    return png.ok && e2e::Near(e2e::PixelAt(png, kPanelX, kPanelY), e2e::kNight, 16) &&
           e2e::Near(e2e::PixelAt(png, kButtonX, kButtonY), e2e::kCoral, 16);
}

// Seed 1 with 16 ms steps: the first run's world is built at frame 249 and its runner is in place
// at frame 402; the pause page's quit leads through the main menu's world into a second run, whose
// world is built at frame 563 and whose runner is in place at frame 716.
TEST(PageFrameworkE2ETest, APageIsBuiltHiddenShownOnRequestAndBuiltAgainAfterAWorldChange) {
    testsupport::TempDir dir;
    const std::string hidden1 = dir.Path() + "/hidden1.png";
    const std::string shown1 = dir.Path() + "/shown1.png";
    const std::string hidden2 = dir.Path() + "/hidden2.png";
    const std::string shown2 = dir.Path() + "/shown2.png";
    const std::string script = dir.Write("script.txt", "419 screenshot " + hidden1 +
                                                           "\n"
                                                           "423 post 5/85\n"
                                                           "443 screenshot " +
                                                           shown1 +
                                                           "\n"
                                                           "453 touch-down 3 " +
                                                           kQuitTap +
                                                           "\n"
                                                           "455 touch-up 3 " +
                                                           kQuitTap +
                                                           "\n"
                                                           "733 screenshot " +
                                                           hidden2 +
                                                           "\n"
                                                           "737 post 5/85\n"
                                                           "757 screenshot " +
                                                           shown2 +
                                                           "\n"
                                                           "759 quit\n");
    const std::string tracePath = dir.Path() + "/events.txt";
    const e2e::RunResult run =
        e2e::RunHalvorn(dir, e2e::With({"--headless", "--fixed-step", "16", "--seed", "1", "--script", script,
                                        "--trace-events", tracePath}));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<TraceLine> trace = ParseTrace(dir.Read("events.txt"));

    // Two runs, with the main menu's world between them.
    const std::vector<int> starts = Frames(trace, "5/52", "Game");
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(Count(trace, "5/90", "Game"), 1u) << "the quit button took the tap";
    const size_t firstRun = run.err.find("WorldLoader: building world 8");
    const size_t menu = run.err.find("WorldLoader: building world 3", firstRun);
    const size_t secondRun = run.err.find("WorldLoader: building world 8", menu);
    ASSERT_NE(firstRun, std::string::npos) << run.err;
    ASSERT_NE(menu, std::string::npos) << run.err;
    ASSERT_NE(secondRun, std::string::npos) << run.err;

    // The pause page's owner hears a show request only on each pause, one per run.
    const std::vector<int> shows = Frames(trace, "10/40", "MainSceneControler");
    EXPECT_EQ(shows, (std::vector<int>{423, 737}));
    ASSERT_EQ(shows.size(), 2u);
    EXPECT_GT(shows[0], starts[0]);
    EXPECT_GT(shows[1], starts[1]);

    // In each run the page was there, hidden, until its request, and then on screen.
    EXPECT_FALSE(PanelShown(hidden1)) << "built hidden with the first run's world";
    EXPECT_TRUE(PanelShown(shown1)) << "shown on the first request";
    EXPECT_FALSE(PanelShown(hidden2)) << "built anew, hidden, with the second run's world";
    EXPECT_TRUE(PanelShown(shown2)) << "the new page shows on the second request";
}

} // namespace

} // namespace PageFrameworkE2ETestCases
