// Whole-program tests of the menus on a 4:3 screen (1024 x 768), online against the game-server
// peer's demo account: the design area (3:2) fills the width, and the pages' backdrops still reach
// the bottom of the screen, so no strip of it stays undrawn below the hall or the world arena.

#include "E2ESupport.h"
#include "GameServerPeer.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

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
        // The design area ends at row 683; below it the page's backdrop, not the cleared screen.
        EXPECT_EQ(BlackPixels(png, 690, 768), 0u);
        EXPECT_FALSE(e2e::AllBlack(png));
    }
}

} // namespace

} // namespace ScreenShapeE2ETestCases
