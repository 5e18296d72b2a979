// Whole-program tests of the menus on a 4:3 screen (1024 x 768), online against the game-server
// peer's demo account: the design area (3:2) fills the width and sits in the middle of the height,
// the pages' backdrops reach the top and the bottom of the screen, so no strip of it stays undrawn
// above or below the hall or the world arena, and a tap lands on what is drawn under it.

#include "E2ESupport.h"
#include "GameServerPeer.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace ScreenShapeE2ETestCases {

namespace {

using testpeers::GameServerPeer;

// Pixels of pure black (the cleared screen) in the rows y0 to y1 of the whole width.
size_t BlackPixels(const e2e::Png& png, uint32_t y0, uint32_t y1) {
    return e2e::PixelsNear(png, e2e::Rgb{0, 0, 0}, 0, y0, png.width, y1, 0);
}

TEST(ScreenShapeE2ETest, TheHallAndTheWorldArenaReachTheBottomOfATabletScreen) {
    GameServerPeer peer;
    peer.UseDemoAccount();
    peer.SetLoginDays(0);
    peer.SetNotices({});
    ASSERT_TRUE(peer.StartThread());
    testsupport::TempDir dir;
    e2e::WriteTutorialDone(dir);
    const std::string shots = dir.Path() + "/";
    const std::string script = dir.Write("script.txt", "400 screenshot " + shots +
                                                           "hall.png\n"
                                                           "410 click 850 665\n"
                                                           "430 key Escape\n"
                                                           "440 click PVP_Button\n"
                                                           "500 click Btn_Back\n"
                                                           "560 click Btn_WorldClassic\n"
                                                           "650 screenshot " +
                                                           shots + "arena.png\n");
    std::vector<std::string> args = e2e::OnlineRunArgs(peer.Port(), 660, dir.Path() + "/events.txt", script);
    args.push_back("--device-class");
    args.push_back("3");
    const e2e::RunResult run = e2e::RunHalvorn(dir, e2e::With(args), {"HALVORN_AUTO_RUN=0", "TZ=UTC"});
    peer.Stop();
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* shot : {"hall", "arena"}) {
        SCOPED_TRACE(shot);
        const e2e::Png png = e2e::ReadPng(shots + shot + ".png");
        ASSERT_TRUE(png.ok) << run.err;
        ASSERT_EQ(png.width, 1024u);
        ASSERT_EQ(png.height, 768u);
        // The design area takes rows 43 to 726; above and below it the page's backdrop, not the
        // cleared screen.
        EXPECT_EQ(BlackPixels(png, 0, 43), 0u);
        EXPECT_EQ(BlackPixels(png, 726, 768), 0u);
        EXPECT_FALSE(e2e::AllBlack(png));
    }
    // The hall's classic start button (20..170 x 540..615 on the design screen) scaled by 16/15 and
    // moved down by the margin: coral at its left end, sky above it where it would start unmoved.
    const e2e::Png hall = e2e::ReadPng(shots + "hall.png");
    ASSERT_TRUE(hall.ok);
    e2e::ExpectSpots(hall, {{"the classic start button", 35, 640, e2e::kCoral}}, "hall");
    EXPECT_FALSE(e2e::Near(e2e::PixelAt(hall, 35, 605), e2e::kCoral, 16)) << "the hall was not moved down";
    // The tap on the Options button where it is drawn opened the options page.
    const std::vector<e2e::TraceLine> trace = e2e::ParseTrace(dir.Read("events.txt"));
    EXPECT_EQ(std::count_if(trace.begin(), trace.end(),
                            [](const e2e::TraceLine& line) {
                                return line.event == "10/40" && line.receiver == "OptionUI" && line.frame >= 410 &&
                                       line.frame < 430;
                            }),
              1)
        << run.err;
}

} // namespace

} // namespace ScreenShapeE2ETestCases
