// Whole-program test of the rival's side of the match start page over two world matches, online
// against the game-server peer's demo account on a fixed server clock read in UTC (the arena is
// open at 22:00): the first match finds a rival with a picture on the picture server and ends on a
// refused status check; the next finds a rival without one, whose side must show the placeholder,
// not the first rival's face. The page is kept between the matches, so only the page itself can
// drop the picture it showed.

#include "E2ESupport.h"
#include "GameServerPeer.h"
#include "HttpTestPeer.h"
#include "OnlineHolds.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <string>
#include <vector>

namespace MatchRivalPictureE2ETestCases {

namespace {

using testpeers::GameServerPeer;
using testpeers::HttpTestPeer;

// The served picture's rows are grey from 0x80 down to 0x87 (8 x 8).
constexpr e2e::Rgb kPictureGrey{0x83, 0x83, 0x83};
// The rival's avatar on the start page: (332, 152), 80 x 80.
constexpr uint32_t kAvatarLeft = 332;
constexpr uint32_t kAvatarTop = 152;
constexpr uint32_t kAvatarSide = 80;

TEST(MatchRivalPictureE2ETest, TheNextRivalWithoutAPictureShowsNoneOfTheLastRivalsFace) {
    HttpTestPeer pictures;
    ASSERT_TRUE(pictures.Start());
    pictures.SetPicture("rival01", HttpTestPeer::Picture::Png, 8);
    GameServerPeer peer;
    peer.UseDemoAccount();
    peer.SetNotices({});
    peer.SetMatchHistory({});
    testpeers::PeerMatchRival first;
    first.openId = "rival01";
    first.nickName = "Faced";
    first.headUrl = pictures.Url("/picture/rival01");
    testpeers::PeerMatchRival second;
    second.matchId = 4243;
    second.openId = "rival02";
    second.nickName = "Faceless";
    peer.SetMatchRivals({first, second});
    // Each match's first status check brings the match information, which fills the rival's side
    // and asks for the rival's picture; the first match's next check, a poll 3 s later, is refused.
    testpeers::PeerMatchStep info;
    info.result = 0;
    info.rewards = 1;
    testpeers::PeerMatchStep refused;
    refused.result = 5;
    peer.SetMatchStatusWalk({info, refused, info});
    ASSERT_TRUE(peer.StartThread());

    testsupport::TempDir dir;
    // The mail hint would come over the hall the match leads back to.
    e2e::TutorialDoneOptions options;
    options.mailHintShown = true;
    e2e::WriteTutorialDone(dir, options);
    // Each hold keeps the game's clock until the peer has recorded the request an answer depends
    // on: once recorded, the answer is in the game's socket. First the login's, the hall's and the
    // friend result's answers; then, for each match, the preparation page's start (400), the
    // application (530) and the first status check (532), and the rival's picture served. Escape
    // answers the unusual match's box.
    const auto held = [&](int frame, uint32_t command, size_t count) {
        return e2e::PeerHold(peer, dir, frame, {command}, count);
    };
    const std::vector<e2e::HoldRelease> holds = e2e::AndHolds(
        e2e::MatchWayHolds(peer, dir),
        {held(800, 400, 2),
         held(900, 530, 1),
         held(920, 532, 1),
         {940, dir.Path() + "/asked1", [&pictures] { return pictures.Answered("/picture/rival01") >= 1; }},
         held(1140, 532, 2),
         held(1600, 400, 3),
         held(1700, 530, 2),
         held(1720, 532, 3)});
    const std::vector<std::pair<int, std::string>> lines = {
        {300, "click btn_close"},
        {440, "click PVP_Button"},
        {500, "click Btn_Back"},
        {560, "click Btn_WorldClassic"},
        {660, "click Btn_enter_1"},
        {780, "click StartButton"},
        // The mode page comes back without the friend result, which was shown once.
        {1180, "key Escape"},
        {1300, "click PVP_Button"},
        {1360, "click Btn_WorldClassic"},
        {1460, "click Btn_enter_1"},
        {1580, "click StartButton"},
        {1800, "shot second"}};
    const std::string script = dir.Write("script.txt", e2e::ShotScript(dir, lines));
    const e2e::RunResult run = e2e::RunHeld(
        dir, e2e::With(e2e::OnlineRunArgs(peer.Port(), 1810, dir.Path() + "/events.txt", script)),
        {"HALVORN_AUTO_RUN=0", "HALVORN_LOCATION=error", "TZ=UTC"}, holds);
    peer.Stop();
    pictures.Stop();
    ASSERT_EQ(run.status, 0) << run.err;

    // The first rival's picture reached the page's rival side before the next rival was found.
    const std::string found = "PvpStartGUIComp: rival found";
    const size_t shown = run.err.find("PvpPlayerSides: side 1 shows the picture of rival01");
    const size_t firstFound = run.err.find(found);
    const size_t secondFound = firstFound == std::string::npos ? firstFound : run.err.find(found, firstFound + 1);
    ASSERT_NE(shown, std::string::npos) << run.err;
    ASSERT_NE(secondFound, std::string::npos) << run.err;
    EXPECT_LT(shown, secondFound) << run.err;
    EXPECT_NE(run.err.find("The match ended unexpectedly."), std::string::npos)
        << "the first match ended on the refused check\n"
        << run.err;
    EXPECT_EQ(run.err.find("PvpPlayerSides: side 1 shows the picture of rival02"), std::string::npos) << run.err;

    const e2e::Png shot = e2e::ReadPng(e2e::ShotPath(dir, "second"));
    ASSERT_TRUE(shot.ok) << run.err;
    EXPECT_EQ(e2e::PixelsNear(shot, kPictureGrey, kAvatarLeft, kAvatarTop, kAvatarLeft + kAvatarSide,
                              kAvatarTop + kAvatarSide, 6),
              0u)
        << "the last rival's picture beside the next rival's name";
}

} // namespace

} // namespace MatchRivalPictureE2ETestCases
