// Whole-program test of the hall coming back from the preparation page, online against the
// game-server peer's demo account: while the hall's top fades in, its own start buttons, Classic
// and Advanced, and its Match are already there, never the preparation page's single wide Start.
//
// The hall comes after the account's data: the run holds until the peer has taken the login's and
// then the hall's requests, so that their answers are in the game's socket and what follows comes at
// the same frames however busy the machine.

#include "E2ESupport.h"
#include "GameServerPeer.h"
#include "OnlineHolds.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace HallReturnE2ETestCases {

namespace {

using testpeers::GameServerPeer;

constexpr int kClassicFrame = 400;
constexpr int kReturnFrame = 480;
// Part way through the top's fade-in, once the preparation page has gone.
constexpr int kShotFrame = kReturnFrame + 26;

// A button's coral face, whole or part way through its fade over the sky.
bool Reddish(const e2e::Rgb& c) {
    return c.r > c.g + 40 && c.r > c.b + 40;
}

TEST(HallReturnE2ETest, TheHallsStartButtonsAndMatchComeBackWithItsTop) {
    GameServerPeer peer;
    peer.UseDemoAccount();
    peer.SetLoginDays(0);
    peer.SetNotices({});
    ASSERT_TRUE(peer.StartThread());
    testsupport::TempDir dir;
    e2e::WriteTutorialDone(dir, {false, true});
    const std::string script = std::to_string(kClassicFrame) + " click ClassicButton\n" +
                               std::to_string(kReturnFrame) + " click ReturnButton\n" +
                               std::to_string(kShotFrame) + " screenshot " + e2e::ShotPath(dir, "back") +
                               "\n";
    const std::vector<std::string> args =
        e2e::OnlineRunArgs(peer.Port(), kShotFrame + 4, dir.Path() + "/events.txt", dir.Write("script.txt", script));
    const e2e::RunResult run =
        e2e::RunHeld(dir, e2e::With(args), {"HALVORN_AUTO_RUN=0"}, e2e::HallHolds(dir, peer));
    peer.Stop();
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_NE(run.err.find("click ReturnButton at ("), std::string::npos) << "the preparation page\n" << run.err;

    const e2e::Png png = e2e::ReadPng(e2e::ShotPath(dir, "back"));
    ASSERT_TRUE(png.ok) << run.err;
    // Classic (20..170) and Advanced (180..340) along the foot, sky between them where the single
    // Start (20..340) would be coral.
    EXPECT_GT(e2e::PixelsWhere(png, 40, 560, 150, 600, Reddish), 2000u) << "Classic";
    EXPECT_GT(e2e::PixelsWhere(png, 200, 560, 320, 600, Reddish), 2000u) << "Advanced";
    EXPECT_EQ(e2e::PixelsWhere(png, 172, 560, 178, 600, Reddish), 0u) << "one wide Start in their place";
    // Match (556..646, 560..606) among the hall's buttons.
    EXPECT_GT(e2e::PixelsWhere(png, 566, 566, 636, 600, Reddish), 1000u) << "Match";
}

} // namespace

} // namespace HallReturnE2ETestCases
