// Whole-program test of the weekly ranking online, against the game-server peer's demo account:
// the weekly rank pushed after the attributes (110) puts the player second in last week's classic
// list, behind a friend, with 500 gold to take. The hall opens the weekly page by itself with its
// rows and the silver medal (received alone, nothing to share); closing it hands the reward to the
// treasure box (10/406), whose close is then announced (10/407) and ends the queued page (9/48).
// On every screen class the medal's glow stays round the medal, clear of the top bar.
//
// The page's controls are found by name: a script click on a name logs where it pressed the first
// shown control of that name, or that none is shown.

#include "E2ESupport.h"
#include "GameServerPeer.h"
#include "GameServerPeerCodec.h"
#include "MessagingAppPeer.h"
#include "OnlineHolds.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace WeekRankE2ETestCases {

namespace {

using testpeers::GameServerPeer;
using testpeers::GameServerPeerFrame;

constexpr int kWeekShownFrame = 420;
constexpr int kWeekReceiveFrame = 425;
constexpr int kWeekCloseFrame = 440;
constexpr int kWeekBoxFrame = 480;
constexpr int kWeekFrames = 540;

// The script lines, each a click on a control by name, and the frames they came due at.
// The line numbers count the hold lines the run puts in at holdFrames (the hall's, unless a test
// puts its own holds into the text).
struct WeekScript {
    std::string text;
    std::vector<int> frames;
    std::vector<int> holdFrames = e2e::HallHoldFrames();
    int Click(int frame, const std::string& name) { return Line(frame, "click " + name); }
    int Line(int frame, const std::string& action) {
        text += std::to_string(frame) + " " + action + "\n";
        frames.push_back(frame);
        return e2e::HeldLine(static_cast<int>(frames.size()), frame, holdFrames);
    }
};

// Whether the click of a script line found its control on screen, from the shell's log.
bool WeekClickShown(const std::string& err, int line) {
    const std::string prefix = "Script line " + std::to_string(line) + ": click ";
    const size_t at = err.find(prefix);
    if (at == std::string::npos) {
        return false;
    }
    const size_t end = err.find('\n', at);
    const size_t open = err.find(" at (", at);
    return open != std::string::npos && open < end;
}

// The frames at which event was posted, one per posting.
std::vector<int> WeekPostedAt(const std::vector<e2e::TraceLine>& trace, const std::string& event) {
    std::vector<int> frames;
    for (const e2e::TraceLine& line : trace) {
        if (line.event == event && (frames.empty() || frames.back() != line.frame)) {
            frames.push_back(line.frame);
        }
    }
    return frames;
}

// Pixels of the box [x0, x1) x [y0, y1) of the design screen, placed as a screen class shows it
// (scaled by scale, moved by the margin beside the design area), for which bright holds.
struct WeekScreen {
    int deviceClass;
    float scale;
    uint32_t marginX, marginY;
    size_t Count(const e2e::Png& png, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1,
                 bool (*bright)(const e2e::Rgb&)) const {
        size_t count = 0;
        for (auto y = static_cast<uint32_t>(y0 * scale) + marginY;
             y < static_cast<uint32_t>(y1 * scale) + marginY; ++y) {
            for (auto x = static_cast<uint32_t>(x0 * scale) + marginX;
                 x < static_cast<uint32_t>(x1 * scale) + marginX; ++x) {
                count += bright(e2e::PixelAt(png, x, y)) ? 1 : 0;
            }
        }
        return count;
    }
};

} // namespace

// The silver medal's glow on every screen class: through its first second and a half, its stars
// shine round the medal and none reaches the top bar's strip above the medal card, under the
// bar's coins and hearts (navy, with nothing light in it); the page's mask dims the whole top bar,
// its Home button with it.
TEST(WeekRankE2ETest, TheMedalsStarsStayClearOfTheTopBarOnEveryScreen) {
    const WeekScreen screens[] = {{2, 1.0f, 0, 0}, {3, 16.0f / 15.0f, 0, 43}, {5, 1.0f, 88, 0}};
    for (const WeekScreen& screen : screens) {
        SCOPED_TRACE("device class " + std::to_string(screen.deviceClass));
        GameServerPeer peer;
        peer.UseDemoAccount();
        peer.SetLoginDays(0);
        peer.SetNotices({});
        peer.SetWeekRankAnnounced(true);
        ASSERT_TRUE(peer.StartThread());
        testsupport::TempDir dir;
        e2e::WriteTutorialDone(dir);
        std::vector<std::pair<int, std::string>> lines;
        for (int frame = kWeekShownFrame; frame <= kWeekShownFrame + 90; frame += 10) {
            lines.emplace_back(frame, "shot glow" + std::to_string(frame));
        }
        std::vector<std::string> args =
            e2e::OnlineRunArgs(peer.Port(), kWeekShownFrame + 100, dir.Path() + "/events.txt",
                               dir.Write("script.txt", e2e::ShotScript(dir, lines)));
        args.insert(args.end(), {"--device-class", std::to_string(screen.deviceClass)});
        const e2e::RunResult run =
            e2e::RunHeld(dir, e2e::With(args), {"HALVORN_AUTO_RUN=0"}, e2e::HallHolds(dir, peer));
        peer.Stop();
        ASSERT_EQ(run.status, 0) << run.err;
        for (const auto& [frame, shot] : lines) {
            SCOPED_TRACE(shot);
            const e2e::Png png = e2e::ReadPng(e2e::ShotPath(dir, shot.substr(5)));
            ASSERT_TRUE(png.ok) << run.err;
            const size_t inTheBar = screen.Count(png, 300, 60, 680, 80,
                                                 [](const e2e::Rgb& c) { return c.r >= 120 && c.g >= 110; });
            EXPECT_EQ(inTheBar, 0u) << "a star over the top bar";
            const size_t roundTheMedal = screen.Count(png, 330, 150, 630, 250, [](const e2e::Rgb& c) {
                return c.r >= 240 && c.g >= 240 && c.b >= 120;
            });
            EXPECT_GT(roundTheMedal, 0u) << "no glow round the medal";
            // The page covers the top bar: its Home takes no tap, so it does not look as if it would.
            const size_t homeLit = screen.Count(png, 16, 20, 104, 60, [](const e2e::Rgb& c) {
                return c.r >= 200 && c.g >= 60 && c.g <= 130 && c.b <= 100;
            });
            EXPECT_EQ(homeLit, 0u) << "the top bar's Home shows undimmed over the page";
        }
    }
}

TEST(WeekRankE2ETest, APushedWeeklyRankOpensThePageAndItsCloseHandsTheRewardToTheBox) {
    GameServerPeer peer;
    peer.UseDemoAccount();
    // No login week and no notices: the weekly page is the only queued page.
    peer.SetLoginDays(0);
    peer.SetNotices({});
    peer.SetWeekRankAnnounced(true);
    WeekScript script;
    const int rowLine = script.Click(kWeekShownFrame, "RankingLabel");
    // Second place brings the silver medal: receive alone, no share.
    const int receiveLine = script.Click(kWeekReceiveFrame, "btn_Receive2");
    const int shareLine = script.Click(kWeekReceiveFrame + 1, "btn_Share");
    const int closeLine = script.Click(kWeekCloseFrame, "btn_close");
    const int rewardLine = script.Click(kWeekBoxFrame, "RewardLabel");
    const int enterLine = script.Click(kWeekBoxFrame + 2, "EnterButton");
    ASSERT_TRUE(peer.StartThread());
    testsupport::TempDir dir;
    e2e::WriteTutorialDone(dir);
    const std::vector<std::string> args = e2e::OnlineRunArgs(
        peer.Port(), kWeekFrames, dir.Path() + "/events.txt", dir.Write("script.txt", script.text));
    const e2e::RunResult run =
        e2e::RunHeld(dir, e2e::With(args), {"HALVORN_AUTO_RUN=0"}, e2e::HallHolds(dir, peer));
    ASSERT_EQ(run.status, 0) << run.err;
    for (const GameServerPeerFrame& frame : peer.Frames()) {
        EXPECT_EQ(frame.problem, "") << GameServerPeer::Describe(frame);
    }
    const std::vector<e2e::TraceLine> trace = e2e::ParseTrace(dir.Read("events.txt"));

    EXPECT_TRUE(WeekClickShown(run.err, rowLine)) << "a row of the weekly list\n" << run.err;
    EXPECT_TRUE(WeekClickShown(run.err, receiveLine)) << "the silver medal\n" << run.err;
    EXPECT_FALSE(WeekClickShown(run.err, shareLine)) << "no share for silver\n" << run.err;
    ASSERT_TRUE(WeekClickShown(run.err, closeLine)) << "the weekly page\n" << run.err;
    const std::vector<int> ended = WeekPostedAt(trace, "9/48");
    ASSERT_FALSE(ended.empty());
    EXPECT_GE(ended.back(), kWeekCloseFrame);
    // One reward, handed on by the close; the box shows it and its close is announced.
    const std::vector<int> rewards = WeekPostedAt(trace, "10/406");
    ASSERT_EQ(rewards.size(), 1u) << run.err;
    EXPECT_GE(rewards[0], kWeekCloseFrame);
    EXPECT_TRUE(WeekClickShown(run.err, rewardLine)) << "the box's reward\n" << run.err;
    ASSERT_TRUE(WeekClickShown(run.err, enterLine)) << run.err;
    const std::vector<int> boxClosed = WeekPostedAt(trace, "10/407");
    ASSERT_EQ(boxClosed.size(), 1u) << run.err;
    EXPECT_GT(boxClosed[0], kWeekBoxFrame);
    // The queued page's turn ends only with the box: a next notice would come over it.
    EXPECT_GE(ended.back(), boxClosed[0]) << "the queued page ended while the box was up";
}

// The weekly page left by the Escape key hands its reward to the box as its close does: the box
// shows it over the hall, and the page's queued turn ends with the box. (The page's window covers
// the top bar, so its Home takes no tap while the page is up; Home goes the same way back.)
TEST(WeekRankE2ETest, EscapeOnTheWeeklyPageStillHandsTheRewardToTheBox) {
    GameServerPeer peer;
    peer.UseDemoAccount();
    peer.SetLoginDays(0);
    peer.SetNotices({});
    peer.SetWeekRankAnnounced(true);
    WeekScript script;
    const int rowLine = script.Click(kWeekShownFrame, "RankingLabel");
    script.Click(kWeekReceiveFrame, "btn_Receive2");
    script.Line(kWeekCloseFrame, "key Escape");
    const int rewardLine = script.Click(kWeekBoxFrame, "RewardLabel");
    const int enterLine = script.Click(kWeekBoxFrame + 2, "EnterButton");
    ASSERT_TRUE(peer.StartThread());
    testsupport::TempDir dir;
    e2e::WriteTutorialDone(dir);
    const std::vector<std::string> args = e2e::OnlineRunArgs(
        peer.Port(), kWeekFrames, dir.Path() + "/events.txt", dir.Write("script.txt", script.text));
    const e2e::RunResult run =
        e2e::RunHeld(dir, e2e::With(args), {"HALVORN_AUTO_RUN=0"}, e2e::HallHolds(dir, peer));
    peer.Stop();
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<e2e::TraceLine> trace = e2e::ParseTrace(dir.Read("events.txt"));
    ASSERT_TRUE(WeekClickShown(run.err, rowLine)) << "the weekly page\n" << run.err;
    const std::vector<int> rewards = WeekPostedAt(trace, "10/406");
    ASSERT_EQ(rewards.size(), 1u) << run.err;
    EXPECT_GE(rewards[0], kWeekCloseFrame);
    EXPECT_TRUE(WeekClickShown(run.err, rewardLine)) << "the box's reward\n" << run.err;
    ASSERT_TRUE(WeekClickShown(run.err, enterLine)) << run.err;
    const std::vector<int> boxClosed = WeekPostedAt(trace, "10/407");
    ASSERT_EQ(boxClosed.size(), 1u) << run.err;
    const std::vector<int> ended = WeekPostedAt(trace, "9/48");
    ASSERT_FALSE(ended.empty());
    EXPECT_GE(ended.back(), boxClosed[0]) << "the queued page ended while the box was up";
}

// The frames of the show requests (10/40) a page's owner got, one per posting.
std::vector<int> WeekShownAt(const std::vector<e2e::TraceLine>& trace, const std::string& owner) {
    std::vector<int> frames;
    for (const e2e::TraceLine& line : trace) {
        if (line.event == "10/40" && line.receiver == owner && (frames.empty() || frames.back() != line.frame)) {
            frames.push_back(line.frame);
        }
    }
    return frames;
}

// The weekly reward box's course, each way out of it: the box holds the hall behind it (a tap on
// the hall's Classic opens nothing, and Home leaves the box where it is), Escape ends it as its OK
// does, and whichever way it ends, the weekly ranking and its reward are shown once: neither the
// login notices and the daily report that follow, nor a later Home, bring any of them back.
TEST(WeekRankE2ETest, TheWeeklyRewardBoxIsShownOnceAndEveryWayOutEndsIt) {
    enum class Way { Ok, Escape };
    const struct {
        const char* name;
        Way way;
    } cases[] = {{"OK", Way::Ok}, {"Escape", Way::Escape}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameServerPeer peer;
        peer.UseDemoAccount();
        peer.SetLoginDays(0);
        peer.SetDailyReport(true);
        peer.SetWeekRankAnnounced(true);
        WeekScript script;
        script.Click(kWeekReceiveFrame, "btn_Receive2");
        script.Click(kWeekCloseFrame, "btn_close");
        // The box is up: the hall's start and the top bar's Home are behind it.
        script.Click(kWeekBoxFrame, "ClassicButton");
        script.Click(kWeekBoxFrame + 40, "Home_Button");
        constexpr int kEndFrame = kWeekBoxFrame + 80;
        if (c.way == Way::Ok) {
            script.Click(kEndFrame, "EnterButton");
        } else {
            script.Line(kEndFrame, "key Escape");
        }
        // The notices and the daily report that waited for the box, each left with Escape.
        for (int frame = kEndFrame + 60; frame <= kEndFrame + 300; frame += 40) {
            script.Line(frame, "key Escape");
        }
        script.Click(kEndFrame + 340, "Home_Button");
        const int lateBoxLine = script.Click(kEndFrame + 400, "EnterButton");
        const int lateWeekLine = script.Click(kEndFrame + 401, "btn_close");
        ASSERT_TRUE(peer.StartThread());
        testsupport::TempDir dir;
        e2e::WriteTutorialDone(dir, {false, true});
        const std::vector<std::string> args = e2e::OnlineRunArgs(
            peer.Port(), kEndFrame + 420, dir.Path() + "/events.txt", dir.Write("script.txt", script.text));
        const e2e::RunResult run =
            e2e::RunHeld(dir, e2e::With(args), {"HALVORN_AUTO_RUN=0"}, e2e::HallHolds(dir, peer));
        peer.Stop();
        ASSERT_EQ(run.status, 0) << run.err;
        const std::vector<e2e::TraceLine> trace = e2e::ParseTrace(dir.Read("events.txt"));

        EXPECT_TRUE(WeekShownAt(trace, "PurchaseMenu").empty()) << "the hall's Classic was taken through the box";
        EXPECT_EQ(WeekShownAt(trace, "WeekRank").size(), 1u) << "the weekly ranking came back\n" << run.err;
        EXPECT_EQ(WeekPostedAt(trace, "10/406").size(), 1u) << "the reward box came back\n" << run.err;
        const std::vector<int> boxClosed = WeekPostedAt(trace, "10/407");
        ASSERT_EQ(boxClosed.size(), 1u) << run.err;
        EXPECT_GE(boxClosed[0], kEndFrame) << "the box ended before its OK or Escape";
        // The notices and the daily report (10/143) came after the box, not under it.
        const std::vector<int> notices = WeekShownAt(trace, "BroadCast");
        const std::vector<int> report = WeekPostedAt(trace, "10/143");
        ASSERT_FALSE(notices.empty()) << run.err;
        ASSERT_FALSE(report.empty()) << run.err;
        EXPECT_GE(notices.front(), boxClosed[0]);
        EXPECT_GE(report.front(), boxClosed[0]);
        EXPECT_FALSE(WeekClickShown(run.err, lateBoxLine)) << "the box is still up at the end\n" << run.err;
        EXPECT_FALSE(WeekClickShown(run.err, lateWeekLine)) << "a page is still up at the end\n" << run.err;
    }
}

// After an Ostrell login, a weekly rank that puts the player first brings the gold medal with its
// share offer ("btn_Share" beside "btn_Receive"): the share opens the share panel over the page
// (10/428 with the medal's kind 5), "btn_OstrellFriend" sends the app a JPEG with the weekly
// medal's media tag, the app's answer closes the panel (10/213) and gives the page its buttons
// back, and the page then closes with its reward as ever.
//
// The test, its peers and the game run on one core: there the app's answer is often taken in the
// very step the game left for the app, and the game must have left first, or it stays away for good.
TEST(WeekRankE2ETest, AGoldMedalIsSharedThroughTheSharePanelToTheApp) {
    constexpr int kGoldShareFrame = 440;
    constexpr int kGoldTargetFrame = 520;
    // The app answers in real time while the game waits a few milliseconds a step for it: the
    // run holds here until the app has sent its answer to the share, which the game then takes
    // within a step or two, so that the page's buttons are pressed after it however slow the app was.
    constexpr int kGoldAnsweredFrame = 600;
    // The start-up presses the app's login at a frame that follows real time: from the first of
    // these frames on, once the press is logged, the run holds until the app has answered it.
    constexpr int kGoldAppFirstHold = 110;
    constexpr int kGoldAppLastHold = 330;
    constexpr int kGoldAppHoldEvery = 20;
    constexpr int kGoldReceiveFrame = 660;
    constexpr int kGoldCloseFrame = 680;
    constexpr int kGoldFrames = 760;
    const e2e::OneCore oneCore;
    testsupport::TempDir dir;
    e2e::MessagingAppFolders folders(dir);
    GameServerPeer peer;
    peer.UseDemoAccount();
    peer.SetLoginDays(0);
    peer.SetNotices({});
    peer.SetWeekRankAnnounced(true);
    peer.SetWeekRankPlace(0);
    // An app's code names no player: the server's answer gives the account its open id.
    peer.SetLoginReplyOpenId("runner");
    ASSERT_TRUE(peer.StartThread());
    testpeers::MessagingAppPeer app(testpeers::MessagingApp::Ostrell);
    ASSERT_TRUE(app.Start());
    std::vector<e2e::HoldRelease> holds;
    for (int frame = kGoldAppFirstHold; frame <= kGoldAppLastHold; frame += kGoldAppHoldEvery) {
        holds.push_back(e2e::SentHold(dir, "app-answered-" + std::to_string(frame), frame,
                                      "SplashUIComp: the start-up setting presses the Ostrell login",
                                      [&app] { return !app.Answered().empty(); }));
    }
    // Then the game server's login and the hall's opening, with which the weekly rank comes.
    holds = e2e::AndHolds(holds, e2e::HallHolds(dir, peer));
    // The share's answer is the app's second, after the login's.
    holds.push_back({kGoldAnsweredFrame, dir.Path() + "/answered", [&app] { return app.Answered().size() >= 2; }});
    WeekScript script;
    script.holdFrames.clear();
    for (const e2e::HoldRelease& hold : holds) {
        script.holdFrames.push_back(hold.frame);
    }
    const int aloneLine = script.Click(kGoldShareFrame - 1, "btn_Receive2");
    const int shareLine = script.Click(kGoldShareFrame, "btn_Share");
    const int targetLine = script.Click(kGoldTargetFrame, "btn_OstrellFriend");
    const int receiveLine = script.Click(kGoldReceiveFrame, "btn_Receive");
    const int closeLine = script.Click(kGoldCloseFrame, "btn_close");
    e2e::WriteTutorialDone(dir);
    std::vector<std::string> args = e2e::OnlineRunArgs(peer.Port(), kGoldFrames, dir.Path() + "/events.txt",
                                                       dir.Write("script.txt", e2e::WithHolds(script.text, holds)));
    // The app's login replaces the start-up login name.
    const auto login = std::find(args.begin(), args.end(), "--server-login");
    args.erase(login, login + 2);
    args.insert(args.end(), {"--platform-login", "ostrell"});
    std::vector<std::string> env = folders.Env();
    env.push_back("HALVORN_AUTO_RUN=0");
    e2e::Started started = e2e::StartHalvorn(dir, e2e::With(args), env);
    const e2e::RunResult run = e2e::WaitHalvornReleasing(started, holds);
    peer.Stop();
    app.Stop();
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<e2e::TraceLine> trace = e2e::ParseTrace(dir.Read("events.txt"));

    EXPECT_FALSE(WeekClickShown(run.err, aloneLine)) << "gold offers the share, not the lone receive\n"
                                                     << run.err;
    ASSERT_TRUE(WeekClickShown(run.err, shareLine)) << "the gold medal's share\n" << run.err;
    const std::vector<int> requests = WeekPostedAt(trace, "10/428");
    ASSERT_EQ(requests.size(), 1u) << run.err;
    EXPECT_GE(requests[0], kGoldShareFrame);
    ASSERT_TRUE(WeekClickShown(run.err, targetLine)) << "the panel's Ostrell targets\n" << run.err;
    const std::vector<testpeers::SharedPicture> pictures = app.Pictures();
    ASSERT_EQ(pictures.size(), 1u) << "one share reached the app";
    EXPECT_EQ(pictures[0].scene, "0") << "to the app's friends";
    EXPECT_EQ(pictures[0].mediaTag, "MSG_SHARE_WEEK") << "the weekly medal's share record";
    ASSERT_GE(pictures[0].jpeg.size(), 3u) << "the share came without its picture";
    EXPECT_EQ(pictures[0].jpeg[0], 0xFF);
    EXPECT_EQ(pictures[0].jpeg[1], 0xD8);
    const std::vector<int> shared = WeekPostedAt(trace, "10/213");
    ASSERT_FALSE(shared.empty()) << "the app's answer is a success\n" << run.err;
    EXPECT_GT(shared[0], kGoldTargetFrame);
    EXPECT_LT(shared[0], kGoldReceiveFrame);
    // The panel has gone and the page's buttons are back: the medal is received, the page closes.
    EXPECT_TRUE(WeekClickShown(run.err, receiveLine)) << "the page's buttons after the share\n" << run.err;
    ASSERT_TRUE(WeekClickShown(run.err, closeLine)) << run.err;
    const std::vector<int> rewards = WeekPostedAt(trace, "10/406");
    ASSERT_EQ(rewards.size(), 1u) << run.err;
    EXPECT_GE(rewards[0], kGoldCloseFrame);
}

} // namespace WeekRankE2ETestCases
