// Whole-program test of the players' pictures: an online run on a cellular network whose rank page
// names a friend with a picture at the HTTP peer; the run's friend heads ask for it and the game
// keeps it in its picture cache, and the traffic log counts its bytes.

#include "E2ESupport.h"
#include "GameServerPeer.h"
#include "HttpTestPeer.h"
#include "OnlineHolds.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace PlayerPicturesE2ETestCases {

namespace {

using testpeers::GameServerPeer;
using testpeers::HttpTestPeer;
using testpeers::PeerRankPlayer;

// The world whose friend heads ask for the picture, loaded (its load takes real time).
constexpr const char* kHeadsWorldLine = "WorldLoader: world 8 loaded";
// Long after that world's load on an idle machine, and before the run's end.
constexpr int kPictureKeptFrame = 560;

// The home has seen the tutorial, so the login goes straight to the main menu's world and on to
// the run through the hall and the preparation page, whose world is built near frame 408; a few
// frames later the picture is in.
TEST(PlayerPicturesE2ETest, AnOnlineRunKeepsTheFriendsPicture) {
    HttpTestPeer pictures;
    ASSERT_TRUE(pictures.Start());
    pictures.SetPicture("friend-a", HttpTestPeer::Picture::Png);
    GameServerPeer peer;
    peer.UseDemoAccount();
    peer.SetRunReplies({0, 5, 0, 0, 0}, 20);
    PeerRankPlayer friendEntry;
    friendEntry.openId = "friend-a";
    friendEntry.distance = 300;
    friendEntry.headUrl = pictures.Url("/picture/friend-a");
    friendEntry.nickName = "Ann";
    // After the hall's own request for the classic list, so that its answer does not replace the page.
    peer.PushRankPageAfter(300, 1, {friendEntry});
    ASSERT_TRUE(peer.StartThread());
    testsupport::TempDir dir;
    e2e::WriteTutorialDone(dir);
    // The hall and the run's start are held for; then, well before the end, the run holds until the
    // picture has been served and the download's thread has kept it (its side file is written last).
    const std::string side = dir.Path() + "/home/Library/Caches/UserImage/friend-a.cfg";
    const std::vector<e2e::HoldRelease> holds = e2e::AndHolds(
        e2e::AutoRunHolds(peer, dir),
        {e2e::SentHold(dir, "picture-kept", kPictureKeptFrame, kHeadsWorldLine, [&pictures, &side] {
            return pictures.Answered("/picture/friend-a") >= 1 && e2e::Exists(side);
        })});
    const e2e::RunResult run = e2e::RunReleasing(
        dir,
        e2e::With({"--headless", "--server", "127.0.0.1:" + std::to_string(peer.Port()), "--server-login", "runner",
                   "--network", "cellular", "--fixed-step", "16", "--seed", "1", "--frames", "600", "--script",
                   dir.Write("script.txt", e2e::WithHolds("", holds))}),
        {}, holds);
    ASSERT_EQ(run.status, 0) << run.err;

    const std::string png = HttpTestPeer::PictureBytes(HttpTestPeer::Picture::Png);
    EXPECT_EQ(dir.Read("home/Library/Caches/UserImage/friend-a.png"), png) << run.err;
    const std::string kept = dir.Read("home/Library/Caches/UserImage/friend-a.cfg");
    EXPECT_NE(kept.find("\n.png\n" + std::to_string(png.size()) + "\n"), std::string::npos) << kept;
    EXPECT_GE(pictures.PictureRequests(), 1u);

    // The picture came over the cellular network, so the traffic log counts it with the
    // connection's bytes.
    int64_t logged = 0;
    for (const auto& [time, data] : e2e::TrafficLogNodes(dir.Read("home/HalvornGame/runner.nslog"))) {
        logged += data;
    }
    EXPECT_GT(logged, static_cast<int64_t>(png.size()));
}

} // namespace

} // namespace PlayerPicturesE2ETestCases
