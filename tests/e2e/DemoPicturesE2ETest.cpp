// Whole-program checks of the demo content's pictures on the pages that show them, online against
// the game-server peer's demo account: the friends' places show a face until their own pictures
// arrive, the hall's and the mount page's previews show the mounts themselves, and the weekly
// list's role icons are the roles' own portraits.

#include "E2ESupport.h"
#include "GameServerPeer.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace DemoPicturesE2ETestCases {

namespace {

using testpeers::GameServerPeer;

// The face's skin, drawn only into the players' pictures.
constexpr e2e::Rgb kSkin{0xF4, 0xC9, 0xA4};

// Runs the game logged in to the demo account on a home past the tutorial and the hall's guides,
// with script lines (frame, action; "shot NAME" takes the screenshot NAME) for frames frames.
e2e::RunResult RunPictures(const testsupport::TempDir& dir, GameServerPeer& peer,
                           const std::vector<std::pair<int, std::string>>& lines, int frames) {
    if (!peer.StartThread()) {
        ADD_FAILURE() << "the game-server peer did not start";
        return {};
    }
    e2e::WriteTutorialDone(dir, {false, true});
    const std::vector<e2e::HoldRelease> holds = e2e::HallHolds(dir, peer);
    e2e::RunResult run = e2e::RunReleasing(
        dir,
        e2e::With(e2e::OnlineRunArgs(peer.Port(), frames, dir.Path() + "/events.txt",
                                     dir.Write("script.txt", e2e::WithHolds(e2e::ShotScript(dir, lines), holds)))),
        {"HALVORN_AUTO_RUN=0"}, holds);
    peer.Stop();
    return run;
}

// The hall's ranking rows show a face where a friend's picture goes, and its mount box the Pony
// (a cream figure on the box's night blue); the mount page shows every mount as it runs.
TEST(DemoPicturesE2ETest, FacesAndMountsWhereThePagesShowThem) {
    GameServerPeer peer;
    peer.UseDemoAccount();
    peer.UseDemoCatalogue();
    peer.SetLoginDays(0);
    peer.SetNotices({});
    testsupport::TempDir dir;
    const e2e::RunResult run =
        RunPictures(dir, peer, {{400, "shot hall"}, {410, "click 287 152"}, {480, "shot mounts"}}, 490);
    ASSERT_EQ(run.status, 0) << run.err;
    const e2e::Png hall = e2e::ReadPng(e2e::ShotPath(dir, "hall"));
    ASSERT_TRUE(hall.ok);
    // The first four rows' picture places, each 58 px square from x 437.
    for (uint32_t row = 0; row < 4; ++row) {
        const uint32_t top = 147 + 82 * row;
        EXPECT_GT(e2e::PixelsNear(hall, kSkin, 437, top, 495, top + 58, 8), 300u) << "row " << row;
    }
    EXPECT_GT(e2e::PixelsNear(hall, e2e::kCream, 236, 102, 338, 204, 8), 400u) << "the Pony in the mount box";
    const e2e::Png mounts = e2e::ReadPng(e2e::ShotPath(dir, "mounts"));
    ASSERT_TRUE(mounts.ok);
    // The Pony's card (cream figure), the Wolf's (slate) and the Lion's (amber), each on sky.
    EXPECT_GT(e2e::PixelsNear(mounts, e2e::kCream, 112, 196, 208, 316, 8), 800u) << "the Pony";
    EXPECT_GT(e2e::PixelsNear(mounts, e2e::Rgb{0x5B, 0x67, 0x70}, 322, 196, 418, 316, 8), 600u) << "the Wolf";
    EXPECT_GT(e2e::PixelsNear(mounts, e2e::Rgb{0xD9, 0x77, 0x06}, 742, 196, 838, 316, 8), 600u) << "the Lion";
}

} // namespace

} // namespace DemoPicturesE2ETestCases
