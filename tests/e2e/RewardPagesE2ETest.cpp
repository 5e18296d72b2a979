// Whole-program tests of the reward pages online, against the game-server peer's demo account: a
// player with three login days meets the login reward week before the hall, with day 3 today and
// days 1 and 2 received, and once the week is closed the hall takes the player's touches; enough
// activity points make the hall's reward button ask for the activity reward, whose reply brings up
// the treasure box, and the box announces its close once its hide animation is over.
//
// The point packs, reached from the preparation page through the points mall: buying the small
// pack (after the confirmation) asks for item 5301 and the panel stays, refreshed, on its reply;
// choosing the owned background and closing the panel sends the choice (112).
//
// The pages are found by their controls' names: a script click on a name logs where it pressed the
// first shown control of that name, or that none is shown, which tells which day panel holds
// today's mark without depending on the pictures' colours.

#include "E2ESupport.h"
#include "GameServerPeer.h"
#include "GameServerPeerCodec.h"
#include "OnlineHolds.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace RewardPagesE2ETestCases {

namespace {

using testpeers::GameServerPeer;
using testpeers::GameServerPeerCodec;
using testpeers::GameServerPeerFrame;

constexpr int kRewardDays = 7;
// The activity reward the peer grants: 500 coins (item 9999).
constexpr uint32_t kRewardGold = 9999;
constexpr uint32_t kRewardAmount = 500;
// The demo configuration's activity threshold: this many points are worth one reward.
constexpr uint32_t kRewardThreshold = 3;

// A script of clicks on controls by name, one line each, remembering which line asked for what.
// The run holds at the hall's holds and at held (frame and commands), whose lines come before the
// script's own lines of their frame.
class RewardScript {
public:
    explicit RewardScript(std::vector<std::pair<int, std::vector<uint32_t>>> held = {})
        : mHeld(std::move(held)) {
        mHoldFrames = e2e::HallHoldFrames();
        for (const auto& hold : mHeld) {
            mHoldFrames.push_back(hold.first);
        }
    }
    // Returns the line's number, as the shell's log names it.
    int Click(int frame, const std::string& name) {
        mText += std::to_string(frame) + " click " + name + "\n";
        mFrames.push_back(frame);
        const int line = e2e::HeldLine(static_cast<int>(mFrames.size()), frame, mHoldFrames);
        mFrameOfLine[line] = frame;
        return line;
    }
    int FrameOf(int line) const { return mFrameOfLine.at(line); }
    const std::string& Text() const { return mText; }
    const std::vector<std::pair<int, std::vector<uint32_t>>>& Held() const { return mHeld; }

private:
    std::string mText;
    std::vector<int> mFrames;
    std::map<int, int> mFrameOfLine;
    std::vector<std::pair<int, std::vector<uint32_t>>> mHeld;
    std::vector<int> mHoldFrames;
};

struct RewardPoint {
    bool shown = false;
    double x = 0;
    double y = 0;
};

// Where the click of a script line pressed, from the shell's log: not shown when no control of
// that name was on screen (or the line never came due).
RewardPoint ClickedAt(const std::string& err, int line) {
    RewardPoint point;
    const std::string prefix = "Script line " + std::to_string(line) + ": click ";
    for (size_t at = err.find(prefix); at != std::string::npos; at = err.find(prefix, at + 1)) {
        const size_t open = err.find(" at (", at);
        const size_t end = err.find('\n', at);
        if (open == std::string::npos || open > end) {
            continue;
        }
        point.shown = std::sscanf(err.c_str() + open, " at (%lf, %lf)", &point.x, &point.y) == 2;
        return point;
    }
    return point;
}

// The day (1 to 7) whose panel centre lies nearest to point; 0 when no panel was found.
int NearestDay(const std::vector<RewardPoint>& panels, const RewardPoint& point) {
    int day = 0;
    double best = std::numeric_limits<double>::max();
    for (size_t i = 0; i < panels.size(); ++i) {
        if (!panels[i].shown) {
            continue;
        }
        const double dx = panels[i].x - point.x;
        const double dy = panels[i].y - point.y;
        if (dx * dx + dy * dy < best) {
            best = dx * dx + dy * dy;
            day = static_cast<int>(i) + 1;
        }
    }
    return day;
}

struct RewardRun {
    e2e::RunResult run;
    std::vector<e2e::TraceLine> trace;
};

// Runs the game logged in to peer (started on its own thread) for frames on a home that has seen
// the tutorial, with nothing pressed but the script. The run holds until the login's and the hall's
// answers are in, and at each of the script's holds until the peer has recorded their commands,
// which the script's clicks sent before.
RewardRun RunRewards(GameServerPeer& peer, int frames, const RewardScript& script) {
    RewardRun reward;
    // The login notices are modal over the hall: without them the hall's taps reach it as soon as
    // the queued pages these runs look at are done.
    peer.SetNotices({});
    if (!peer.StartThread()) {
        ADD_FAILURE() << "the game-server peer did not start";
        return reward;
    }
    testsupport::TempDir dir;
    e2e::WriteTutorialDone(dir);
    std::vector<e2e::HoldRelease> holds = e2e::HallHolds(dir, peer);
    for (const auto& [frame, commands] : script.Held()) {
        holds.push_back(e2e::PeerHold(peer, dir, frame, commands));
    }
    const std::vector<std::string> args =
        e2e::OnlineRunArgs(peer.Port(), frames, dir.Path() + "/events.txt",
                           dir.Write("script.txt", e2e::WithHolds(script.Text(), holds)));
    e2e::Started started = e2e::StartHalvorn(dir, e2e::With(args), {"HALVORN_AUTO_RUN=0"});
    reward.run = e2e::WaitHalvornReleasing(started, holds);
    reward.trace = e2e::ParseTrace(dir.Read("events.txt"));
    for (const GameServerPeerFrame& frame : peer.Frames()) {
        EXPECT_EQ(frame.problem, "") << GameServerPeer::Describe(frame);
    }
    return reward;
}

// The first frame at which anyone was handed event; -1 when never.
int FirstFrameOf(const std::vector<e2e::TraceLine>& trace, const std::string& event) {
    for (const e2e::TraceLine& line : trace) {
        if (line.event == event) {
            return line.frame;
        }
    }
    return -1;
}

// The frames at which event was posted: each posting is handed to every receiver in one step, so
// a frame stands for one posting.
std::vector<int> PostedAt(const std::vector<e2e::TraceLine>& trace, const std::string& event) {
    std::vector<int> frames;
    for (const e2e::TraceLine& line : trace) {
        if (line.event == event && (frames.empty() || frames.back() != line.frame)) {
            frames.push_back(line.frame);
        }
    }
    return frames;
}

// The bodies of the activity reward requests (140) the peer received, as hex.
std::vector<std::string> ActivityRewardRequests(const GameServerPeer& peer) {
    std::vector<std::string> bodies;
    for (const GameServerPeerFrame& frame : peer.Frames()) {
        if (frame.head.cmdId == 140) {
            bodies.push_back(GameServerPeerCodec::Hex(frame.body));
        }
    }
    return bodies;
}

// The week is up by the time the hall has settled after the login; the frames between the probes
// leave each click its own step.
constexpr int kWeekProbeFrame = 420;
constexpr int kWeekCloseFrame = 460;
constexpr int kAfterWeekFrame = 500;
constexpr int kWeekFrames = 640;

TEST(RewardPagesE2ETest, ThreeLoginDaysShowTheWeekFirstThenTheHallGoesOn) {
    GameServerPeer peer;
    peer.UseDemoAccount();
    peer.SetLoginDays(3);
    RewardScript script;
    std::vector<int> panelLines;
    int frame = kWeekProbeFrame;
    for (int day = 1; day <= kRewardDays; ++day) {
        panelLines.push_back(script.Click(frame++, "PackageAdvItem" + std::to_string(day)));
    }
    const int todayLine = script.Click(frame++, "pic_sele");
    const int todayMarkLine = script.Click(frame++, "yesPicture");
    const int receivedLine = script.Click(frame++, "ReceivePanel");
    const int closeLine = script.Click(kWeekCloseFrame, "btn_close");
    const int goneLine = script.Click(kAfterWeekFrame, "Panel_Main");
    const int hallLine = script.Click(kAfterWeekFrame + 2, "ClassicButton");

    const RewardRun reward = RunRewards(peer, kWeekFrames, script);
    ASSERT_EQ(reward.run.status, 0) << reward.run.err;
    const std::string& err = reward.run.err;

    // The login days reached the profile, and the week came before anything was pressed.
    const int loginDays = FirstFrameOf(reward.trace, "9/310");
    ASSERT_GE(loginDays, 0) << err;
    EXPECT_LT(loginDays, kWeekProbeFrame);
    std::vector<RewardPoint> panels;
    for (int line : panelLines) {
        panels.push_back(ClickedAt(err, line));
        EXPECT_TRUE(panels.back().shown) << "day panel of line " << line << " on screen\n" << err;
    }
    const RewardPoint today = ClickedAt(err, todayLine);
    ASSERT_TRUE(today.shown) << err;
    EXPECT_EQ(NearestDay(panels, today), 3) << "today's frame";
    const RewardPoint todayMark = ClickedAt(err, todayMarkLine);
    ASSERT_TRUE(todayMark.shown) << err;
    EXPECT_EQ(NearestDay(panels, todayMark), 3) << "today's mark";
    // The first received mark a player meets belongs to day 1 or 2, never to today or later.
    const RewardPoint received = ClickedAt(err, receivedLine);
    ASSERT_TRUE(received.shown) << err;
    const int receivedDay = NearestDay(panels, received);
    EXPECT_TRUE(receivedDay == 1 || receivedDay == 2) << "a received mark on day " << receivedDay;

    // Its close ends the queued page, once, and the week leaves the screen.
    ASSERT_TRUE(ClickedAt(err, closeLine).shown) << err;
    const std::vector<int> closed = PostedAt(reward.trace, "9/48");
    ASSERT_EQ(closed.size(), 1u) << err;
    EXPECT_GE(closed[0], script.FrameOf(closeLine));
    EXPECT_FALSE(ClickedAt(err, goneLine).shown) << "the week view is gone\n" << err;

    // The hall goes on: its start, pressed after the week, asks for the game mode's start (9/44).
    ASSERT_TRUE(ClickedAt(err, hallLine).shown) << err;
    const std::vector<int> starts = PostedAt(reward.trace, "9/44");
    EXPECT_TRUE(std::any_of(starts.begin(), starts.end(), [&](int at) {
        return at >= script.FrameOf(hallLine);
    })) << err;
}

constexpr int kBonusFrame = 420;
constexpr int kOpenFrame = 480;
constexpr int kEnterFrame = 560;
constexpr int kBoxFrames = 680;

TEST(RewardPagesE2ETest, ActivityRewardOpensTheTreasureBoxAndItsCloseIsAnnounced) {
    GameServerPeer peer;
    peer.UseDemoAccount();
    peer.SetLoginDays(0);
    // Nor login notices.
    peer.SetNotices({});
    peer.SetActivityPoints(kRewardThreshold);
    peer.SetActiveReward(0, kRewardGold, kRewardAmount);
    // The box comes with the reward's answer.
    RewardScript script({{kBonusFrame + 20, {140}}});
    const int bonusLine = script.Click(kBonusFrame, "btn_Bonus");
    const int closedBoxLine = script.Click(kOpenFrame - 2, "pic_treasurebox");
    const int openLine = script.Click(kOpenFrame, "OpenButton");
    const int secondOpenLine = script.Click(kOpenFrame + 1, "OpenButton");
    const int contentLine = script.Click(kEnterFrame - 2, "RewardLabel");
    const int enterLine = script.Click(kEnterFrame, "EnterButton");

    const RewardRun reward = RunRewards(peer, kBoxFrames, script);
    ASSERT_EQ(reward.run.status, 0) << reward.run.err;
    const std::string& err = reward.run.err;

    // No login days: no week in the way.
    EXPECT_TRUE(PostedAt(reward.trace, "9/48").empty());
    ASSERT_TRUE(ClickedAt(err, bonusLine).shown) << err;
    // The activity reward (action 0, no value), asked for once.
    ASSERT_EQ(ActivityRewardRequests(peer), std::vector<std::string>{"000000000000000000000000"}) << err;
    const std::vector<int> granted = PostedAt(reward.trace, "10/259");
    ASSERT_EQ(granted.size(), 1u) << err;
    EXPECT_GE(granted[0], script.FrameOf(bonusLine));

    // The reward brought up the closed box; opening it (twice pressed, played once) shows the
    // coins, which announce the coins changed.
    EXPECT_TRUE(ClickedAt(err, closedBoxLine).shown) << "the closed treasure box\n" << err;
    EXPECT_TRUE(ClickedAt(err, openLine).shown) << err;
    EXPECT_TRUE(ClickedAt(err, secondOpenLine).shown) << err;
    EXPECT_TRUE(ClickedAt(err, contentLine).shown) << "the box's content\n" << err;
    const std::vector<int> opened = PostedAt(reward.trace, "10/330");
    ASSERT_EQ(opened.size(), 1u) << "the opening sound once\n" << err;
    EXPECT_GE(opened[0], script.FrameOf(openLine));
    EXPECT_LT(opened[0], script.FrameOf(secondOpenLine)) << "on the first press";
    const std::vector<int> coins = PostedAt(reward.trace, "10/313");
    EXPECT_TRUE(std::any_of(coins.begin(), coins.end(), [&](int at) {
        return at >= script.FrameOf(openLine);
    })) << err;

    // The close is announced after the hide animation, not on the click itself.
    ASSERT_TRUE(ClickedAt(err, enterLine).shown) << err;
    const std::vector<int> boxClosed = PostedAt(reward.trace, "10/407");
    ASSERT_EQ(boxClosed.size(), 1u) << err;
    EXPECT_GT(boxClosed[0], script.FrameOf(enterLine));
}

// The point packs' requests the peer received: purchases (118) and choices (112), in order.
std::vector<uint32_t> PointPackRequests(const GameServerPeer& peer) {
    std::vector<uint32_t> cmds;
    for (const GameServerPeerFrame& frame : peer.Frames()) {
        if (frame.head.cmdId == 118 || frame.head.cmdId == 112) {
            cmds.push_back(frame.head.cmdId);
        }
    }
    return cmds;
}

// After the background list's reply the account's current background is cleared, so the bought
// one is a new choice.
constexpr uint32_t kPackBackgroundListCmd = 147;
constexpr uint32_t kPackBackgroundPile = 220;
constexpr uint32_t kPackBackgroundExpiry = 1900000000;
constexpr uint32_t kPackBackgroundAttribute = 65;
constexpr uint32_t kPackSmallItem = 5301;
constexpr int kPackPrepareFrame = 420;
// The page takes touches once its entrance has ended.
constexpr int kPackMallFrame = 540;
constexpr int kPackPointsFrame = 600;
constexpr int kPackBuyFrame = 620;
constexpr int kPackReplyFrame = 660;
constexpr int kPackCloseFrame = 690;
constexpr int kPackFrames = 730;

// The preparation page leads to the points mall through its list's head; the mall's packs button
// opens the point packs.
TEST(RewardPagesE2ETest, PointPacksFromThePreparationPageBuyAPackAndSendTheBackgroundOnClose) {
    GameServerPeer peer;
    peer.UseDemoAccount();
    peer.UseDemoCatalogue();
    peer.SetLoginDays(0);
    peer.SetPurchaseResult(kPackSmallItem, 0);
    peer.SetSelectResult(0);
    peer.PushBasicAttributeAfter(kPackBackgroundListCmd, 1, kPackBackgroundAttribute, 0);
    // The pack brings its background (type 1, until kPackBackgroundExpiry) with the purchase.
    peer.PushAttributesAfter(118, 1, {testpeers::PeerPile{kPackBackgroundPile, {{0, 1}, {1, kPackBackgroundExpiry}}}});
    // The panel is refreshed on the purchase's answer (the purchase goes out as the confirmation has
    // gone, near frame 655); the choice is read from the peer after the run.
    RewardScript script({{kPackReplyFrame - 3, {118}}, {kPackCloseFrame + 10, {112}}});
    script.Click(kPackPrepareFrame, "ClassicButton");
    const int mallLine = script.Click(kPackMallFrame, "btn_PointsMall");
    const int pointsLine = script.Click(kPackPointsFrame, "Btn_Package");
    const int panelLine = script.Click(kPackBuyFrame - 2, "lab_PointPackTitle");
    const int buyLine = script.Click(kPackBuyFrame, "Btn_Buy1");
    const int confirmLine = script.Click(kPackBuyFrame + 10, "btn_ok");
    const int refreshedLine = script.Click(kPackReplyFrame, "lab_PointPackTitle");
    const int selectLine = script.Click(kPackReplyFrame + 2, "Select1_Button");
    const int closeLine = script.Click(kPackCloseFrame, "Btn_Hide");
    const int goneLine = script.Click(kPackFrames - 4, "Btn_Buy1");

    const RewardRun reward = RunRewards(peer, kPackFrames, script);
    ASSERT_EQ(reward.run.status, 0) << reward.run.err;
    const std::string& err = reward.run.err;

    ASSERT_TRUE(ClickedAt(err, mallLine).shown) << "the list's head on the preparation page\n" << err;
    ASSERT_TRUE(ClickedAt(err, pointsLine).shown) << "the points mall's packs button\n" << err;
    ASSERT_TRUE(ClickedAt(err, panelLine).shown) << "the point packs\n" << err;
    ASSERT_TRUE(ClickedAt(err, buyLine).shown) << err;
    ASSERT_TRUE(ClickedAt(err, confirmLine).shown) << "the confirmation\n" << err;
    const std::vector<int> replies = PostedAt(reward.trace, "10/221");
    ASSERT_EQ(replies.size(), 1u) << err;
    EXPECT_GT(replies[0], script.FrameOf(confirmLine));
    EXPECT_TRUE(ClickedAt(err, refreshedLine).shown) << "the panel stays after the reply\n" << err;
    ASSERT_TRUE(ClickedAt(err, selectLine).shown) << err;
    ASSERT_TRUE(ClickedAt(err, closeLine).shown) << err;
    EXPECT_FALSE(ClickedAt(err, goneLine).shown) << "the panel closed\n" << err;

    // One purchase of the small pack, then the background chosen on close.
    EXPECT_EQ(PointPackRequests(peer), (std::vector<uint32_t>{118, 112})) << err;
    for (const GameServerPeerFrame& frame : peer.Frames()) {
        if (frame.head.cmdId == 118) {
            testpeers::PeerPurchaseRequest purchase;
            ASSERT_TRUE(GameServerPeerCodec::ReadPurchaseRequest(frame.body, purchase));
            EXPECT_EQ(purchase.itemId, kPackSmallItem);
        }
    }
    // The choice goes out with the close: in the close's own frame when the reply comes back at
    // once (the trace counts frames, so it cannot order the two inside one), never before it.
    const std::vector<int> chosen = PostedAt(reward.trace, "10/239");
    ASSERT_EQ(chosen.size(), 1u) << err;
    EXPECT_GE(chosen[0], script.FrameOf(closeLine));
}

} // namespace

} // namespace RewardPagesE2ETestCases
