// Whole-program test of the match pages, online against the game-server peer's demo account on a
// fixed server clock read in UTC (the arena is open at 22:00): the hall's match button opens the
// mode page, whose owner first shows the friend result still due on the result page; back on the
// mode page the world classic button opens the world arena with its four arenas, whose history
// opens empty. The screenshots are checked against the layouts' places.

#include "E2ESupport.h"
#include "GameServerPeer.h"
#include "OnlineHolds.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace MatchPagesE2ETestCases {

namespace {

using testpeers::GameServerPeer;

struct MatchRun {
    e2e::RunResult run;
    e2e::Png result;
    e2e::Png mode;
    e2e::Png world;
    e2e::Png history;
};

// The world arena's four cards (20 + 235 i, 250), 220 x 250, each with its enter button.
void ExpectWorldArena(const e2e::Png& shot, const char* where) {
    for (uint32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        e2e::ExpectSpots(shot, {{"the arena's card", 30 + 235 * i, 490, e2e::kCream}}, where);
        EXPECT_GT(e2e::PixelsNear(shot, e2e::kCoral, 40 + 235 * i, 430, 220 + 235 * i, 486, 12), 5000u)
            << "the enter button";
    }
}

MatchRun RunMatchPages() {
    MatchRun out;
    GameServerPeer peer;
    peer.UseDemoAccount();
    peer.SetNotices({});
    peer.SetMatchHistory({});
    if (!peer.StartThread()) {
        ADD_FAILURE() << "the game-server peer did not start";
        return out;
    }
    testsupport::TempDir dir;
    e2e::WriteTutorialDone(dir);
    const std::string shots = dir.Path() + "/";
    // The login week comes over the hall first.
    const std::string script = dir.Write("script.txt", "300 click btn_close\n"
                                                       "440 click PVP_Button\n"
                                                       "490 screenshot " +
                                                           shots +
                                                           "result.png\n"
                                                           "500 click Btn_Back\n"
                                                           "540 screenshot " +
                                                           shots +
                                                           "mode.png\n"
                                                           "560 click Btn_WorldClassic\n"
                                                           "640 screenshot " +
                                                           shots +
                                                           "world.png\n"
                                                           "660 click Btn_ChallengeList\n"
                                                           "760 screenshot " +
                                                           shots + "history.png\n");
    // The history asks for the arena's matches (539) as it opens.
    out.run =
        e2e::RunHeld(dir, e2e::With(e2e::OnlineRunArgs(peer.Port(), 800, dir.Path() + "/events.txt", script)),
                     {"HALVORN_AUTO_RUN=0", "HALVORN_LOCATION=error", "TZ=UTC"},
                     e2e::AndHolds(e2e::MatchWayHolds(peer, dir), {e2e::PeerHold(peer, dir, 680, {539}, 2)}));
    peer.Stop();
    out.result = e2e::ReadPng(shots + "result.png");
    out.mode = e2e::ReadPng(shots + "mode.png");
    out.world = e2e::ReadPng(shots + "world.png");
    out.history = e2e::ReadPng(shots + "history.png");
    return out;
}

TEST(MatchPagesE2ETest, HallToModePageToWorldArenaAndItsHistory) {
    const MatchRun match = RunMatchPages();
    ASSERT_EQ(match.run.status, 0) << match.run.err;

    // The friend result still due: both players' plates (20, 140) and (315, 140), 285 x 230, and
    // the revenge, back and share buttons of a lost friend challenge along the bottom.
    ASSERT_TRUE(match.result.ok) << match.run.err;
    e2e::ExpectSpots(
        match.result,
        {{"the player's plate", 30, 360, e2e::kCream}, {"the rival's plate", 325, 360, e2e::kCream}},
        "result");
    EXPECT_GT(e2e::PixelsNear(match.result, e2e::kCoral, 420, 530, 580, 594, 12), 5000u) << "the back button";
    // The revenge button (120, 530) bears its cream arrow on its left, clear of its word, where a
    // plain sun disc stood in for it on the button's corner.
    EXPECT_GT(e2e::PixelsNear(match.result, e2e::kCream, 134, 546, 166, 578, 24), 40u) << "the revenge mark";
    EXPECT_EQ(e2e::PixelsNear(match.result, e2e::kSun, 120, 530, 170, 580, 40), 0u) << "no disc on the button";

    // The mode page: the world plate (20, 150) with its classic button (40, 220), 240 x 64, shown
    // while the arena is open, the friend plate (310, 150) clear of the top bar's points box from
    // x 600, and the back button in the right column (680, 300).
    ASSERT_TRUE(match.mode.ok) << match.run.err;
    e2e::ExpectSpots(match.mode,
                     {{"the world plate", 50, 460, e2e::kCream},
                      {"between the plates", 305, 300, e2e::kNight},
                      {"right of the friend plate", 595, 460, e2e::kNight}},
                     "mode");
    EXPECT_GT(e2e::PixelsNear(match.mode, e2e::kCoral, 40, 220, 280, 284, 12), 10000u)
        << "the world classic button";
    EXPECT_GT(e2e::PixelsNear(match.mode, e2e::kCoral, 680, 300, 920, 364, 12), 10000u) << "the back button";

    // The world arena.
    ASSERT_TRUE(match.world.ok) << match.run.err;
    ExpectWorldArena(match.world, "world");

    // The history over the arenas (20, 240), 920 x 390: empty, so no rows, and its close button.
    ASSERT_TRUE(match.history.ok) << match.run.err;
    e2e::ExpectSpots(match.history, {{"the history's plate", 60, 300, e2e::kCream}}, "history");
    EXPECT_GT(e2e::PixelsNear(match.history, e2e::kCoral, 380, 558, 580, 618, 12), 5000u)
        << "the close button";
    EXPECT_LT(e2e::PixelsNear(match.history, e2e::kCoral, 40, 430, 220, 486, 12), 100u)
        << "the arenas' buttons are under the history";
}

// Leaving the way into a match by Home or Escape ends the match as the arena's back does: the hall's
// classic start then runs a plain run (no application 530, no match start page), whether the player
// left the world arena unentered or a started friend challenge's preparation page.
TEST(MatchPagesE2ETest, HomeOrEscapeFromTheWayIntoAMatchLeavesAPlainRun) {
    const struct {
        const char* what;
        std::string steps;
        uint32_t started; // the friend challenge's start (572) sent, or 0
        bool friendPage;
    } cases[] = {
        {"Home from the world arena", "560 click Btn_WorldClassic\n660 click Home_Button\n", 0, false},
        {"Escape from the world arena", "560 click Btn_WorldClassic\n660 key Escape\n", 0, false},
        {"Home from a challenge's preparation page",
         "560 click Btn_FriendClassic\n700 click Btn_Challenge1\n800 click Home_Button\n", 572, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameServerPeer peer;
        peer.UseDemoAccount();
        peer.SetNotices({});
        peer.SetMatchHistory({});
        ASSERT_TRUE(peer.StartThread());
        testsupport::TempDir dir;
        e2e::WriteTutorialDone(dir);
        const std::string shot = dir.Path() + "/hall.png";
        const std::string script = dir.Write("script.txt", "300 click btn_close\n"
                                                           "440 click PVP_Button\n"
                                                           "500 click Btn_Back\n" +
                                                               c.steps + "880 screenshot " + shot +
                                                               "\n"
                                                               "900 click ClassicButton\n"
                                                               "930 click GamePlayButton\n"
                                                               "1010 click StartButton\n");
        // The friend page's lists and the challenge's start; the plain run starts on its start's answer.
        std::vector<e2e::HoldRelease> holds =
            c.friendPage ? e2e::FriendPageHolds(peer, dir) : e2e::MatchWayHolds(peer, dir);
        if (c.started != 0) {
            holds.push_back(e2e::PeerHold(peer, dir, 720, {c.started}));
        }
        holds.push_back(e2e::PeerHold(peer, dir, 1030, {400}, 2));
        const e2e::RunResult run = e2e::RunHeld(
            dir, e2e::With(e2e::OnlineRunArgs(peer.Port(), 1200, dir.Path() + "/events.txt", script)),
            {"HALVORN_AUTO_RUN=0", "HALVORN_LOCATION=error", "TZ=UTC"}, holds);
        peer.Stop();
        ASSERT_EQ(run.status, 0) << run.err;
        const std::vector<uint32_t> commands = peer.Commands();
        if (c.started != 0) {
            EXPECT_EQ(std::count(commands.begin(), commands.end(), c.started), 1) << run.err;
        }
        EXPECT_NE(run.err.find("MainMenuGUIComp: the way into the match"), std::string::npos) << run.err;
        EXPECT_EQ(std::count(commands.begin(), commands.end(), 530u), 0) << "no stake is applied for\n"
                                                                         << run.err;
        EXPECT_EQ(run.err.find("PvpStartGUIImpl:"), std::string::npos) << "no match start page\n" << run.err;
        EXPECT_EQ(e2e::CountLines(run.err, "WorldLoader: building world 8"), 1u) << "the plain run loads\n"
                                                                                 << run.err;
        EXPECT_GE(peer.Purse().first, testpeers::GameServerPeerAccount::kDemoCoins) << "no stake was taken";
        EXPECT_TRUE(e2e::ReadPng(shot).ok) << run.err;
    }
}

// The friend match page from the mode page: the friends' match ranking, most wins first, its rows
// with the rank, the wins and the challenge button of the classic mode; the top rows have 800 wins
// and more and show the cap. The screenshot is checked against the row template's places.
TEST(MatchPagesE2ETest, TheFriendPageListsTheMatchRankingWithItsChallengeButtons) {
    GameServerPeer peer;
    peer.UseDemoAccount();
    peer.SetNotices({});
    peer.SetMatchHistory({});
    ASSERT_TRUE(peer.StartThread());
    testsupport::TempDir dir;
    e2e::WriteTutorialDone(dir);
    const std::string shot = dir.Path() + "/friend.png";
    const std::string script = dir.Write("script.txt", "300 click btn_close\n"
                                                       "440 click PVP_Button\n"
                                                       "500 click Btn_Back\n"
                                                       "560 click Btn_FriendClassic\n"
                                                       "700 screenshot " +
                                                           shot + "\n");
    const e2e::RunResult run = e2e::RunHeld(
        dir, e2e::With(e2e::OnlineRunArgs(peer.Port(), 720, dir.Path() + "/events.txt", script)),
        {"HALVORN_AUTO_RUN=0", "HALVORN_LOCATION=error", "TZ=UTC"}, e2e::FriendPageHolds(peer, dir));
    peer.Stop();
    ASSERT_EQ(run.status, 0) << run.err;
    const e2e::Png friendPage = e2e::ReadPng(shot);
    ASSERT_TRUE(friendPage.ok) << run.err;
    // The list (32, 252) holds rows of 84 with 6 between: each row's challenge button lies at
    // (592, 12 + 90 i) in it, 230 x 60; the plate shows right of the list.
    for (uint32_t row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        EXPECT_GT(e2e::PixelsNear(friendPage, e2e::kCoral, 600, 270 + 90 * row, 810, 318 + 90 * row, 12),
                  6000u)
            << "the row's challenge button";
        e2e::ExpectSpots(friendPage, {{"the row's card", 100, 330 + 90 * row, e2e::kCream}}, "friend");
    }
    e2e::ExpectSpots(friendPage, {{"the plate beside the list", 880, 300, e2e::kCream}}, "friend");
}

// A world match from the arena: the first arena's enter button opens the preparation page, whose
// start sends its heart to the match start page; the peer grants the application, finds the rival
// and reports the match ready, and the versus and ready animations lead into the match run, whose
// main part starts near frame 1200. The script ends it as a fall from frame 1250 on (left alone, the
// runner dies near frame 1744, and each later frame comes as much later), and the run's results
// follow (the revive offer counts down); their menu button leads to the waiting page, which polls
// the match until the peer reports it settled, the result page follows and its confirm leads back
// to the world arena. The screenshots are checked against the layouts' places.
TEST(MatchPagesE2ETest, AWorldMatchGoesFromTheArenaThroughTheRunAndItsResultBackToTheArena) {
    GameServerPeer peer;
    peer.UseDemoAccount();
    peer.SetNotices({});
    peer.SetMatchHistory({});
    peer.SetMatchApply(0, 30);
    testpeers::PeerMatchRival rival;
    rival.nickName = "Stranger";
    peer.SetMatchRival(true, rival);
    testpeers::PeerMatchStep ready;
    ready.result = 0;
    ready.state = 2;
    ready.rewards = 1;
    testpeers::PeerMatchStep ended = ready;
    ended.state = 3;
    testpeers::PeerMatchStep settled = ready;
    settled.state = 4;
    peer.SetMatchStatusWalk({ready, ended, ended, settled});
    // The revive offer counts down: with the demo's no-countdown switch it would wait for a tap.
    testpeers::PeerConfigSet config = testpeers::GameServerPeerConfig::DemoSet();
    config.common.value14 = 0;
    peer.SetConfig(config);
    ASSERT_TRUE(peer.StartThread());
    testsupport::TempDir dir;
    e2e::WriteTutorialDone(dir);
    const std::string shots = dir.Path() + "/";
    // The answers the pages wait for come in real time: the run holds until the peer has answered
    // each, so that every page below is up at its frame however late they came. The start page
    // applies (530) near frame 880 and asks for the status (532) as soon as the rival is found (the
    // versus page follows the ready status); the results' menu button sends the settlement with the
    // second status request, and the waiting page asks twice more until the match is settled
    // (each hold lies a few frames, or a poll, after its request on an idle machine).
    const auto answered = [&peer](uint32_t command, size_t count) {
        return [&peer, command, count] { return peer.CommandCount(command) >= count; };
    };
    // The result page's confirm takes the match's reward (541) before the arena comes back. Before
    // them all, the login's, the hall's and the friend result's answers, and the preparation page's
    // start (400, whose answer sends the heart to the start page, which then applies).
    const std::vector<e2e::HoldRelease> holds = {{888, dir.Path() + "/applied", answered(530, 1)},
                                                 {890, dir.Path() + "/ready", answered(532, 1)},
                                                 {1975, dir.Path() + "/ended", answered(532, 2)},
                                                 {2200, dir.Path() + "/ended2", answered(532, 3)},
                                                 {2400, dir.Path() + "/settled", answered(532, 4)},
                                                 {2520, dir.Path() + "/rewarded", answered(541, 1)}};
    const std::vector<e2e::HoldRelease> wayIn =
        e2e::AndHolds(e2e::MatchWayHolds(peer, dir), {e2e::PeerHold(peer, dir, 800, {400}, 2)});
    const std::string script = dir.Write("script.txt", "300 click btn_close\n"
                                                       "440 click PVP_Button\n"
                                                       "500 click Btn_Back\n"
                                                       "560 click Btn_WorldClassic\n"
                                                       "660 click Btn_enter_1\n"
                                                       "780 click StartButton\n"
                                                       "900 screenshot " +
                                                           shots +
                                                           "versus.png\n"
                                                           "1240 screenshot " +
                                                           shots +
                                                           "run.png\n"
                                                           "1250 end-run\n"
                                                           "1260 end-run\n"
                                                           "1270 end-run\n"
                                                           "1956 click ReturnBtn\n"
                                                           "2456 screenshot " +
                                                           shots +
                                                           "result.png\n"
                                                           "2506 click Btn_Confirm\n"
                                                           "2656 screenshot " +
                                                           shots + "arena.png\n");
    const e2e::RunResult run = e2e::RunHeld(
        dir, e2e::With(e2e::OnlineRunArgs(peer.Port(), 2706, dir.Path() + "/events.txt", script)),
        {"HALVORN_AUTO_RUN=0", "HALVORN_LOCATION=error", "TZ=UTC"}, e2e::AndHolds(wayIn, holds));
    peer.Stop();
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<uint32_t> commands = peer.Commands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), 530u), 1) << "the match start page applies once";
    EXPECT_GE(std::count(commands.begin(), commands.end(), 532u), 3)
        << "matching, the run's settlement and the waiting page each ask for the match's status";
    EXPECT_NE(run.err.find("WorldLoader: building world 8"), std::string::npos)
        << "the end of the ready animation loads the match run\n"
        << run.err;
    // The start and waiting pages ask again and again; each says so plainly, once.
    const auto said = [&run](const std::string& line) {
        size_t count = 0;
        for (size_t at = run.err.find(line); at != std::string::npos; at = run.err.find(line, at + 1)) {
            ++count;
        }
        return count;
    };
    EXPECT_EQ(said("PvpStartGUIComp: rival found; asking the world match's status until it starts\n"), 1u)
        << run.err;
    EXPECT_EQ(said("PvpWaitingGUIComp: asking for the world match's settlement\n"), 1u) << run.err;
    EXPECT_EQ(said("*****"), 0u) << run.err;

    // The match start page: both sides' plates (20, 140) and (320, 140), the versus picture
    // (250, 230) between them.
    const e2e::Png versus = e2e::ReadPng(shots + "versus.png");
    ASSERT_TRUE(versus.ok) << run.err;
    // Each side's picture (32, 152), 80 x 80: a player's face on coral until a picture comes.
    e2e::ExpectSpots(versus,
                     {{"the player's plate", 30, 420, e2e::kCream},
                      {"the rival's plate", 590, 420, e2e::kCream},
                      {"the player's picture", 36, 156, e2e::kCoral},
                      {"the rival's picture", 336, 156, e2e::kCoral}},
                     "versus");

    // The match run: the rival's picture top right (880, 104), 60 x 60, in its cream cover
    // (876, 100), 68 x 68, which frames it and does not hide it.
    const e2e::Png runShot = e2e::ReadPng(shots + "run.png");
    ASSERT_TRUE(runShot.ok) << run.err;
    e2e::ExpectSpots(
        runShot,
        {{"the rival's picture", 884, 108, e2e::kCoral}, {"the cover's edge", 877, 130, e2e::kCream}}, "run");

    // The result page of a world match: its confirm button (120, 530), 240 x 64, and no revenge
    // or back, which only a lost friend challenge offers.
    const e2e::Png result = e2e::ReadPng(shots + "result.png");
    ASSERT_TRUE(result.ok) << run.err;
    e2e::ExpectSpots(
        result, {{"the player's plate", 30, 340, e2e::kCream}, {"the rival's plate", 325, 340, e2e::kCream}},
        "result");
    e2e::ExpectSpots(result, {{"the player's picture", 34, 154, e2e::kCoral}}, "result");
    // The reward and points in the right column (630, 392), 300 x 56, clear of the share panel's
    // logo plate, which lies over the lower left (32, 474), 448 x 64.
    EXPECT_GT(e2e::PixelsNear(result, e2e::kSun, 640, 396, 930, 446, 40), 100u) << "the reward";
    EXPECT_LT(e2e::PixelsNear(result, e2e::kSun, 32, 474, 480, 528, 40), 20u)
        << "something under the logo plate";
    EXPECT_GT(e2e::PixelsNear(result, e2e::kCoral, 120, 530, 360, 594, 12), 10000u) << "the confirm button";
    EXPECT_LT(e2e::PixelsNear(result, e2e::kCoral, 380, 530, 620, 594, 12), 100u) << "no revenge or back";

    // Back in the world arena.
    const e2e::Png arena = e2e::ReadPng(shots + "arena.png");
    ASSERT_TRUE(arena.ok) << run.err;
    ExpectWorldArena(arena, "arena");
}

} // namespace

} // namespace MatchPagesE2ETestCases
