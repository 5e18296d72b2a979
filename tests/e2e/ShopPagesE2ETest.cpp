// Whole-program tests of the shop pages over the hall, online against the game-server peer's demo
// account: the currency exchange pop-up opens from the hall's heart and coin entries with the pack
// kind each asks for, a coin pack is bought through a confirmation (the server sees the purchase
// and a toast names the pack), the preparation page's daily task panel asks for a finished task's
// reward, and the preparation page then starts the run.

#include "E2ESupport.h"
#include "GameServerPeer.h"
#include "GameServerPeerCodec.h"
#include "GameServerPeerConfig.h"
#include "GameServerPeerShop.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ShopPagesE2ETestCases {

namespace {

using testpeers::GameServerPeer;
using testpeers::GameServerPeerCodec;
using testpeers::GameServerPeerFrame;
using testpeers::GameServerPeerShop;

constexpr uint32_t kPurchaseCmd = 118;

// Holds at frame until the peer has answered count purchases.
e2e::HoldRelease PurchaseHold(const testsupport::TempDir& dir, const GameServerPeer& peer, int frame,
                              size_t count) {
    return e2e::AnsweredHold(dir, frame, peer, kPurchaseCmd, count);
}

// Holds at frame until the preparation page's start (the login's refresh is the first 400) is
// answered: the run begins on it.
e2e::HoldRelease StartHold(const testsupport::TempDir& dir, const GameServerPeer& peer, int frame) {
    return e2e::AnsweredHold(dir, frame, peer, testpeers::kStartRunCmd, 2);
}

// The purchases (118) the peer received, as their item ids: the low half of the request's first
// field, a big-endian 64-bit id.
std::vector<uint32_t> Purchases(const GameServerPeer& peer) {
    std::vector<uint32_t> ids;
    for (const GameServerPeerFrame& frame : peer.Frames()) {
        if (frame.head.cmdId == kPurchaseCmd && frame.body.size() >= 8) {
            ids.push_back(static_cast<uint32_t>(frame.body[4]) << 24 |
                          static_cast<uint32_t>(frame.body[5]) << 16 |
                          static_cast<uint32_t>(frame.body[6]) << 8 | frame.body[7]);
        }
    }
    return ids;
}

// Runs the game logged in to the peer's demo account (its catalogue holds the coin and heart
// packs; no login week or notices come over the hall) on a home that has seen the tutorial, the
// hall's guide and the mail hint, playing script for frames frames with the event trace in
// "events.txt". A role level other than 0 gives the catalogue the shop's role levels and makes
// the first role owned at that level.
e2e::RunResult RunShop(GameServerPeer& peer, const testsupport::TempDir& dir, const std::string& script,
                       int frames, uint32_t roleLevel = 0, const std::vector<std::string>& extraArgs = {},
                       const std::vector<e2e::HoldRelease>& answers = {}) {
    peer.UseDemoAccount();
    peer.UseDemoCatalogue();
    if (roleLevel != 0) {
        testpeers::PeerConfigSet set = testpeers::GameServerPeerConfig::DemoCatalogue();
        GameServerPeerShop::UseRoleLevels(set);
        peer.SetConfig(set);
        peer.SetReply(GameServerPeerShop::kRoleListCmd, GameServerPeerShop::kRoleListReply,
                      GameServerPeerShop::RoleListBody(roleLevel));
    }
    peer.SetLoginDays(0);
    peer.SetNotices({});
    if (!peer.StartThread()) {
        ADD_FAILURE() << "the game-server peer did not start";
        return {};
    }
    e2e::WriteTutorialDone(dir, {false, true});
    const std::string trace = dir.Path() + "/events.txt";
    // The hall takes the script's presses once the login's and the hall's requests are answered;
    // answers holds the run until what the pages' own presses asked for is answered.
    std::vector<e2e::HoldRelease> holds = e2e::HallHolds(dir, peer);
    holds.insert(holds.end(), answers.begin(), answers.end());
    std::vector<std::string> args = e2e::OnlineRunArgs(
        peer.Port(), frames, trace, dir.Write("script.txt", e2e::WithHolds(script, holds)));
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    const e2e::RunResult run = e2e::RunReleasing(dir, e2e::With(args), {"HALVORN_AUTO_RUN=0"}, holds);
    peer.Stop();
    return run;
}

// A script of (frame, action) lines.
std::string ShopScript(const std::vector<std::pair<int, std::string>>& lines) {
    std::string script;
    for (const auto& [frame, action] : lines) {
        script += std::to_string(frame) + " " + action + "\n";
    }
    return script;
}

TEST(ShopPagesE2ETest, TheHallsEntriesOpenTheCurrencyPopUpAndACoinPackIsBought) {
    GameServerPeer peer;
    testsupport::TempDir dir;
    const auto shot = [&dir](const char* name) { return dir.Path() + "/" + name + ".png"; };
    const std::vector<std::pair<int, std::string>> lines = {
        {400, "click btn_addswing"},
        {460, "screenshot " + shot("hearts")},
        {470, "click btn_close"},
        {520, "click Btn_CoinAdd"},
        {580, "screenshot " + shot("coins")},
        {590, "click btn_buy"},
        {630, "screenshot " + shot("confirm")},
        {640, "click btn_ok"},
        {700, "screenshot " + shot("toast")},
        {710, "click btn_close"},
    };
    const std::string script = ShopScript(lines);
    // The pack's purchase (its OK at 640) answered before the toast is looked at.
    const e2e::RunResult run = RunShop(peer, dir, script, 780, 0, {}, {PurchaseHold(dir, peer, 690, 1)});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<e2e::TraceLine> events = e2e::ParseTrace(dir.Read("events.txt"));

    // Both entries showed the pop-up; the bought pack is one of the coin packs, bought once.
    const size_t shows = std::count_if(events.begin(), events.end(), [](const e2e::TraceLine& line) {
        return line.event == "10/40" && line.receiver == "Purchase";
    });
    EXPECT_EQ(shows, 2u) << run.err;
    const std::vector<uint32_t> bought = Purchases(peer);
    ASSERT_EQ(bought.size(), 1u) << run.err;
    EXPECT_GE(bought[0], 4001u);
    EXPECT_LE(bought[0], 4005u);
    const std::vector<std::string> boxes = e2e::DialogMessages(run.err);
    ASSERT_FALSE(boxes.empty()) << run.err;
    EXPECT_EQ(boxes.back().rfind("Buy ", 0), 0u) << boxes.back();
    EXPECT_NE(run.err.find("PopupGUI: tip: You spent "), std::string::npos) << run.err;
    for (const char* name : {"hearts", "coins", "confirm", "toast"}) {
        EXPECT_TRUE(e2e::ReadPng(shot(name)).ok) << name;
    }
}

// The hall's start opens the preparation page, whose running gift box shows its content; the
// page's start goes to the server (400), and once the heart has flown from the top bar and burst on
// the start button the run world loads.
TEST(ShopPagesE2ETest, ThePreparationPageStartsTheRunAfterTheHeartFlight) {
    GameServerPeer peer;
    testsupport::TempDir dir;
    const std::string shot = dir.Path() + "/prepare.png";
    const std::string box = dir.Path() + "/giftbox.png";
    // The first row is the catalogue's running gift box: its content panel opens and closes first.
    const std::string script = "400 click ClassicButton\n430 click GamePlayButton\n470 screenshot " + shot +
                               "\n480 click btn_buy\n520 screenshot " + box +
                               "\n530 click Btn_Close\n580 click StartButton\n";
    // The start answered before the run is looked for.
    const e2e::RunResult run = RunShop(peer, dir, script, 820, 0, {}, {StartHold(dir, peer, 600)});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<e2e::TraceLine> events = e2e::ParseTrace(dir.Read("events.txt"));

    size_t starts = 0;
    for (const GameServerPeerFrame& frame : peer.Frames()) {
        // A start that spends a wing (the ticket change -1).
        starts += frame.head.cmdId == 400 && frame.body.size() >= 8 &&
                  GameServerPeerCodec::Hex({frame.body.begin() + 4, frame.body.begin() + 8}) == "FFFFFFFF";
    }
    EXPECT_EQ(starts, 1u) << run.err;
    const int accepted = e2e::FirstFrame(events, "10/220", "MainMenu");
    ASSERT_GT(accepted, 580) << run.err;
    EXPECT_EQ(e2e::CountLines(run.err, "WorldLoader: building world 8"), 1u) << run.err;
    EXPECT_TRUE(e2e::ReadPng(shot).ok);
    EXPECT_TRUE(e2e::ReadPng(box).ok);
}

// From the preparation page the role page opens, and its first role's level-up entry opens the
// level-up dialog: below the top level its button buys the next level (the shop item whose id is
// the current level); at the top level the button is gone and nothing is bought.
TEST(ShopPagesE2ETest, TheLevelUpDialogBuysTheNextLevelBelowTheTopLevelOnly) {
    const struct {
        uint32_t level;
        std::vector<uint32_t> bought;
    } cases[] = {{3, {3}}, {GameServerPeerShop::kRoleLevels, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        GameServerPeer peer;
        testsupport::TempDir dir;
        const std::string shot = dir.Path() + "/levelup.png";
        const std::string script = "400 click ClassicButton\n430 click GamePlayButton\n480 click RoleButton\n"
                                   "540 click PurchaseButton\n600 screenshot " +
                                   shot + "\n610 click Btn_Upgrade\n";
        // The level's purchase (its button at 610) in before the run ends.
        const e2e::RunResult run = RunShop(peer, dir, script, 680, c.level, {},
                                           c.bought.empty() ? std::vector<e2e::HoldRelease>{}
                                                            : std::vector{PurchaseHold(dir, peer, 640, 1)});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(Purchases(peer), c.bought) << run.err;
        EXPECT_EQ(e2e::CountLines(run.err, "no shown control named Btn_Upgrade"), c.bought.empty() ? 1u : 0u)
            << run.err;
        EXPECT_TRUE(e2e::ReadPng(shot).ok);
    }
}

// The main path: the preparation page buys a prop (the server takes it and the coins on
// the top bar drop), exchanges crystals for a coin pack, opens the level-up dialog through the
// role page and buys a level, then starts: the start request (400), 9/53 and 10/54, the heart's
// flight and world 8.
TEST(ShopPagesE2ETest, ThePreparationPageBuysAPropACoinPackAndALevelThenStarts) {
    GameServerPeer peer;
    testsupport::TempDir dir;
    const auto shot = [&dir](const char* name) { return dir.Path() + "/" + name + ".png"; };
    // The server's new coin counts: the head start's discounted price is 240 of the demo account's
    // 1500 coins, the first coin pack brings 5000 and level 4 costs 1500.
    constexpr uint32_t kCoinsAttribute = 0;
    peer.PushBasicAttributeAfter(118, 1, kCoinsAttribute, 1260);
    peer.PushBasicAttributeAfter(118, 2, kCoinsAttribute, 6260);
    peer.PushBasicAttributeAfter(118, 3, kCoinsAttribute, 4760);
    const std::vector<std::pair<int, std::string>> lines = {
        {400, "click ClassicButton"},
        {430, "click GamePlayButton"},
        // The second row's buy button, under the list's head: the head start, after the running gift box.
        {480, "click 895 351"},
        {540, "screenshot " + shot("bought")},
        {550, "click Btn_CoinPurchase"},
        {610, "click btn_buy"},
        {650, "click btn_ok"},
        {710, "click btn_close"},
        {760, "click RoleButton"},
        {820, "click PurchaseButton"},
        {880, "click Btn_Upgrade"},
        {940, "click Btn_Closed"},
        {990, "click Btn_Hide"},
        {1040, "screenshot " + shot("back")},
        {1050, "click StartButton"},
    };
    const std::string script = ShopScript(lines);
    // Each purchase answered (the top bar's coins with it) before the next press, and the start
    // before the run is looked for.
    const e2e::RunResult run = RunShop(peer, dir, script, 1300, 3, {},
                                       {PurchaseHold(dir, peer, 530, 1), PurchaseHold(dir, peer, 700, 2),
                                        PurchaseHold(dir, peer, 930, 3), StartHold(dir, peer, 1070)});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<e2e::TraceLine> events = e2e::ParseTrace(dir.Read("events.txt"));

    const std::vector<uint32_t> bought = Purchases(peer);
    ASSERT_EQ(bought.size(), 3u) << run.err;
    EXPECT_EQ(bought[0], 3001u);
    EXPECT_GE(bought[1], 4001u);
    EXPECT_LE(bought[1], 4005u);
    EXPECT_EQ(bought[2], 3u); // the level-up item of level 3
    size_t starts = 0;
    for (const GameServerPeerFrame& frame : peer.Frames()) {
        starts += frame.head.cmdId == 400 && frame.body.size() >= 8 &&
                  GameServerPeerCodec::Hex({frame.body.begin() + 4, frame.body.begin() + 8}) == "FFFFFFFF";
    }
    EXPECT_EQ(starts, 1u) << run.err;
    for (const char* event : {"9/53", "10/54"}) {
        EXPECT_TRUE(std::any_of(events.begin(), events.end(), [event](const e2e::TraceLine& line) {
            return line.event == event;
        })) << event;
    }
    EXPECT_GT(e2e::FirstFrame(events, "10/220", "MainMenu"), 1050) << run.err;
    EXPECT_EQ(e2e::CountLines(run.err, "WorldLoader: building world 8"), 1u) << run.err;
    EXPECT_TRUE(e2e::ReadPng(shot("bought")).ok);
    EXPECT_TRUE(e2e::ReadPng(shot("back")).ok);
}

// On the 1024 x 768 screen class the preparation page and the coin pop-up are drawn at that size.
TEST(ShopPagesE2ETest, ThePagesAreDrawnOnTheLargerScreen) {
    GameServerPeer peer;
    testsupport::TempDir dir;
    const std::string page = dir.Path() + "/prepare1024.png";
    const std::string coins = dir.Path() + "/coins1024.png";
    const std::string script = "400 click ClassicButton\n430 click GamePlayButton\n480 screenshot " + page +
                               "\n490 click Btn_CoinPurchase\n550 screenshot " + coins + "\n";
    const e2e::RunResult run = RunShop(peer, dir, script, 570, 3, {"--device-class", "3"});
    ASSERT_EQ(run.status, 0) << run.err;
    for (const std::string& shot : {page, coins}) {
        const e2e::Png png = e2e::ReadPng(shot);
        ASSERT_TRUE(png.ok) << shot;
        EXPECT_EQ(png.width, 1024u) << shot;
        EXPECT_EQ(png.height, 768u) << shot;
    }
}

// The preparation page's daily tasks come with the login's attributes: the task entry shows, its
// panel opens on the first task whose reward is not taken (here finished, so its reward can be
// taken), taking it asks the server (142) for that task, and the panel closes on its back button.
TEST(ShopPagesE2ETest, TheDailyTaskPanelOpensOnTheFirstOpenTaskAndAsksForItsReward) {
    GameServerPeer peer;
    testsupport::TempDir dir;
    const std::string entry = dir.Path() + "/task_entry.png";
    const std::string panel = dir.Path() + "/task_panel.png";
    // Task piles 51 and 52 (attribute 0 the id, 1 the status, 3 the progress); pile 61 the rewards.
    peer.PushAttributesAfter(110, 1,
                             {testpeers::PeerPile{51, {{0, 101}, {1, 2}, {3, 3}}},
                              testpeers::PeerPile{52, {{0, 102}, {1, 1}, {3, 2}}},
                              testpeers::PeerPile{61, {{1, 30}, {2, 50}}}});
    const std::string script = "400 click ClassicButton\n430 click GamePlayButton\n480 screenshot " + entry +
                               "\n490 click Task_Button\n530 screenshot " + panel +
                               "\n540 click Task_Receive_Button\n600 click Back_Button\n";
    // The reward's request (its button at 540) answered before the panel is left.
    const e2e::RunResult run =
        RunShop(peer, dir, script, 640, 0, {}, {e2e::AnsweredHold(dir, 560, peer, 142)});
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> rewards;
    for (const GameServerPeerFrame& frame : peer.Frames()) {
        if (frame.head.cmdId == 142) {
            rewards.push_back(GameServerPeerCodec::Hex(frame.body));
        }
    }
    EXPECT_EQ(rewards, std::vector<std::string>{"00000065"}) << run.err;
    EXPECT_TRUE(e2e::ReadPng(entry).ok);
    EXPECT_TRUE(e2e::ReadPng(panel).ok);
}

} // namespace

} // namespace ShopPagesE2ETestCases
