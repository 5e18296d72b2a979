// Whole-program tests of the main menu online, against the game-server peer's demo account: what
// the hall asks the server for when it opens, paging the classic friend list, the start of a run
// through the preparation page into the run's world, refused starts, and a kick-off in the menu; and
// offline, the debug login's road into a run by clicks alone and the debug page's mount levels.

#include "E2ESupport.h"
#include "GameServerPeer.h"
#include "OnlineHolds.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace MainMenuE2ETestCases {

namespace {

using testpeers::GameServerPeer;
using testpeers::GameServerPeerCodec;
using testpeers::GameServerPeerFrame;

// The hall's requests when it opens, in the order it sends them.
const std::vector<uint32_t> kHallOpening = {300, 210, 568, 566, 539};

// The classic list (its tab at (360, 92), the list below the tab's toggles) and the next-page
// button of its tail item once the list is scrolled to its end; a drag over the list moves it by
// about three rows, so the thirty rows of a page take a run of drags.
constexpr int kListX = 650;
constexpr int kListDragFromY = 480;
constexpr int kListDragToY = 160;
constexpr int kListDrags = 15;
constexpr int kNextPageX = 650;
constexpr int kNextPageY = 477;

// The mail guide's "Got it" button: a home that has seen the tutorial meets the guide over the hall,
// and the guide takes the touches until it is dismissed.
constexpr int kGuideGotItX = 510;
constexpr int kGuideGotItY = 458;

// The player card's close button (the card at (120, 84), the 200 x 56 button at (496, 464) in it).
// The tap that dismisses the guide also reaches the friend row under it, which opens that friend's
// card over the hall.
constexpr int kCardCloseX = 716;
constexpr int kCardCloseY = 576;

// The centre of a one-button message box's button (the box at (200, 140), its button row at
// (20, 270) in it, the 128 x 64 button at (196, 4) in the row).
constexpr int kBoxConfirmX = 480;
constexpr int kBoxConfirmY = 446;

struct MenuRun {
    e2e::RunResult run;
    std::vector<e2e::TraceLine> trace;
};

// Starts peer on its own thread and runs the game logged in to it for frames on a home that has
// seen the tutorial, with HALVORN_AUTO_RUN set to autoRun and the script when there is one, put
// into it the holds holdsIn makes for the run's folder (a script of the holds alone when there is
// none).
using HoldsIn = std::function<std::vector<e2e::HoldRelease>(const testsupport::TempDir& dir)>;
MenuRun RunMenu(GameServerPeer& peer, int frames, const char* autoRun, const std::string& script = "",
                const HoldsIn& holdsIn = nullptr) {
    MenuRun menu;
    if (!peer.StartThread()) {
        ADD_FAILURE() << "the game-server peer did not start";
        return menu;
    }
    testsupport::TempDir dir;
    e2e::WriteTutorialDone(dir);
    const std::vector<e2e::HoldRelease> holds = holdsIn ? holdsIn(dir) : std::vector<e2e::HoldRelease>();
    const std::vector<std::string> args = e2e::OnlineRunArgs(
        peer.Port(), frames, dir.Path() + "/events.txt",
        script.empty() && holds.empty() ? std::string()
                                        : dir.Write("script.txt", e2e::WithHolds(script, holds)));
    menu.run = e2e::RunReleasing(dir, e2e::With(args), {std::string("HALVORN_AUTO_RUN=") + autoRun}, holds);
    menu.trace = e2e::ParseTrace(dir.Read("events.txt"));
    return menu;
}

bool HasEvent(const std::vector<e2e::TraceLine>& trace, const std::string& event) {
    return std::any_of(trace.begin(), trace.end(),
                       [&](const e2e::TraceLine& line) { return line.event == event; });
}

// The commands of interest the peer received, in order.
std::vector<uint32_t> CommandsAmong(const GameServerPeer& peer, const std::set<uint32_t>& wanted) {
    std::vector<uint32_t> commands;
    for (uint32_t command : peer.Commands()) {
        if (wanted.count(command) != 0) {
            commands.push_back(command);
        }
    }
    return commands;
}

// The bodies of the frames of cmd, in order, as hex.
std::vector<std::string> BodiesOf(const GameServerPeer& peer, uint32_t cmd) {
    std::vector<std::string> bodies;
    for (const GameServerPeerFrame& frame : peer.Frames()) {
        if (frame.head.cmdId == cmd) {
            bodies.push_back(GameServerPeerCodec::Hex(frame.body));
        }
    }
    return bodies;
}

// Starts of a run: 400 spending a wing (ticketChange -1); the refreshes of the login spend none.
size_t StartsOfARun(const GameServerPeer& peer) {
    size_t n = 0;
    for (const GameServerPeerFrame& frame : peer.Frames()) {
        n += frame.head.cmdId == 400 && frame.body.size() >= 8 &&
                     GameServerPeerCodec::Hex({frame.body.begin() + 4, frame.body.begin() + 8}) == "FFFFFFFF"
                 ? 1
                 : 0;
    }
    return n;
}

void ExpectSoundFrames(const GameServerPeer& peer) {
    for (const GameServerPeerFrame& frame : peer.Frames()) {
        EXPECT_EQ(frame.problem, "") << GameServerPeer::Describe(frame);
    }
}

// The hall opens on the classic list (kind 7, from the start, rank type 0), then asks for the mail
// count, the received and the sent challenges and the world match history; the replies reach the
// menu. Scrolled to its end, the classic list offers the next page, whose row asks for page 1.
TEST(MainMenuE2ETest, HallOpensWithItsRequestsInOrderAndPagesItsClassicList) {
    // The hall and its guide are up well before frame 380, when the guide is dismissed; the login
    // reward week the demo account's login days bring over the hall is closed just before. Each
    // drag takes 10 frames and the next follows 5 frames later; the list has settled 60 frames
    // after the last.
    std::string script = "370 click btn_close\n"
                         "380 click " +
                         std::to_string(kGuideGotItX) + " " + std::to_string(kGuideGotItY) + "\n" +
                         "390 click " + std::to_string(kCardCloseX) + " " + std::to_string(kCardCloseY) +
                         "\n";
    int frame = 400;
    const std::string x = " " + std::to_string(kListX) + " ";
    for (int drag = 0; drag < kListDrags; ++drag, frame += 15) {
        script += std::to_string(frame) + " touch-down 1" + x + std::to_string(kListDragFromY) + "\n";
        for (int step = 1; step < 10; ++step) {
            const int y = kListDragFromY + (kListDragToY - kListDragFromY) * step / 10;
            script += std::to_string(frame + step) + " touch-move 1" + x + std::to_string(y) + "\n";
        }
        script += std::to_string(frame + 10) + " touch-up 1" + x + std::to_string(kListDragToY) + "\n";
    }
    script += std::to_string(frame + 60) + " click " + std::to_string(kNextPageX) + " " +
              std::to_string(kNextPageY) + "\n";
    GameServerPeer peer;
    peer.UseDemoAccount();
    // No login notices come over the hall after the week.
    peer.SetNotices({});
    // The hall's presses once the login's and the hall's requests are answered; the list's next page
    // (the click at frame + 60 asks for it at once) in before the run ends.
    const MenuRun menu =
        RunMenu(peer, frame + 180, "0", script, [&peer, frame](const testsupport::TempDir& dir) {
            std::vector<e2e::HoldRelease> holds = e2e::HallHolds(dir, peer);
            holds.push_back(e2e::AnsweredHold(dir, frame + 90, peer, 300, 2));
            return holds;
        });
    ASSERT_EQ(menu.run.status, 0) << menu.run.err;
    ExpectSoundFrames(peer);
    EXPECT_NE(menu.run.err.find("WorldLoader: building world 3"), std::string::npos) << menu.run.err;

    const std::vector<uint32_t> sent = CommandsAmong(peer, {kHallOpening.begin(), kHallOpening.end()});
    ASSERT_GE(sent.size(), kHallOpening.size()) << menu.run.err;
    EXPECT_EQ(std::vector<uint32_t>(sent.begin(), sent.begin() + static_cast<long>(kHallOpening.size())),
              kHallOpening);
    EXPECT_EQ(StartsOfARun(peer), 0u) << "nothing starts by itself";
    // The rank page leaves the player's own record out; the menu asks for it by its open id.
    const std::vector<std::string> records = BodiesOf(peer, 310);
    ASSERT_FALSE(records.empty()) << menu.run.err;
    EXPECT_NE(records[0].find(GameServerPeerCodec::Hex({'r', 'u', 'n', 'n', 'e', 'r', 0})),
              std::string::npos);
    // The rank page and its reply, the mail count, both challenge lists and the history.
    for (const char* event : {"10/223", "10/224", "10/278", "10/286", "10/285", "10/303"}) {
        EXPECT_TRUE(HasEvent(menu.trace, event)) << event;
    }

    // The friend's card, opened by the tap, asked for that friend's pets.
    EXPECT_FALSE(BodiesOf(peer, 145).empty()) << menu.run.err;

    // The first page, then page 1 of the classic list, which arrives as a second rank page.
    const std::vector<std::string> ranks = BodiesOf(peer, 300);
    ASSERT_GE(ranks.size(), 2u) << menu.run.err;
    EXPECT_EQ(ranks[0], "00000007FFFFFFFF00000000");
    EXPECT_EQ(ranks.back(), "000000070000000100000000") << "page 1 of the classic list";
    EXPECT_GE(std::count_if(menu.trace.begin(), menu.trace.end(),
                            [](const e2e::TraceLine& line) { return line.event == "10/223"; }),
              2);
}

// The hall presses its start by itself; the preparation page follows and presses its own: the
// start of the run goes to the server, its answer becomes 9/53, the top bar answers with 10/54,
// and the run's world is built.
TEST(MainMenuE2ETest, StartGoesThroughThePreparationPageIntoTheRun) {
    GameServerPeer peer;
    peer.UseDemoAccount();
    // The run's start is answered before the run is looked for.
    const MenuRun menu = RunMenu(peer, 600, "1", "", [&peer](const testsupport::TempDir& dir) {
        return e2e::AutoRunHolds(peer, dir);
    });
    ASSERT_EQ(menu.run.status, 0) << menu.run.err;
    ExpectSoundFrames(peer);
    EXPECT_EQ(StartsOfARun(peer), 1u) << menu.run.err;
    EXPECT_EQ(e2e::FirstAppearances(menu.trace, "9/51", {"9/51", "10/220", "9/53", "10/54"}),
              (std::vector<std::string>{"9/51", "10/220", "9/53", "10/54"}));
    const size_t hall = menu.run.err.find("WorldLoader: building world 3");
    ASSERT_NE(hall, std::string::npos) << menu.run.err;
    EXPECT_NE(menu.run.err.find("WorldLoader: building world 8", hall), std::string::npos) << menu.run.err;
}

// A refused start stays in the menu with a message: no wings (1), an expired trial role, mount or
// pet (-2, -3, -4).
TEST(MainMenuE2ETest, RefusedStartsStayInTheMenuWithAMessage) {
    for (int32_t result : {1, -2, -3, -4}) {
        SCOPED_TRACE(result);
        GameServerPeer peer;
        peer.UseDemoAccount();
        peer.SetStartResult(result);
        // The refusal is in before the menu is looked at for its message.
        const MenuRun menu = RunMenu(peer, 600, "1", "", [&peer](const testsupport::TempDir& dir) {
            return e2e::AutoRunHolds(peer, dir);
        });
        ASSERT_EQ(menu.run.status, 0) << menu.run.err;
        EXPECT_EQ(StartsOfARun(peer), 1u) << menu.run.err;
        EXPECT_EQ(menu.run.err.find("WorldLoader: building world 8"), std::string::npos) << menu.run.err;
        EXPECT_FALSE(e2e::DialogMessages(menu.run.err).empty()) << menu.run.err;
        EXPECT_FALSE(HasEvent(menu.trace, "9/53")) << "a refused start flies no heart";
    }
}

// A kick-off once the hall has asked for everything shows its box; confirming it leads back to the
// login page (world 2).
TEST(MainMenuE2ETest, KickOffInTheMenuShowsItsBoxThenTheLoginPage) {
    GameServerPeer peer;
    peer.UseDemoAccount();
    peer.KickOffAfter(539, 1, -3);
    const MenuRun menu =
        RunMenu(peer, 600, "0",
                "500 click " + std::to_string(kBoxConfirmX) + " " + std::to_string(kBoxConfirmY) + "\n",
                // The kick-off comes with the answer to the hall's match history (539), after which
                // the hall asks for nothing more.
                [&peer](const testsupport::TempDir& dir) {
                    std::vector<e2e::HoldRelease> holds = e2e::AccountHolds(dir, peer, 120);
                    holds.push_back(e2e::AnsweredSentHold(dir, "hall-asked", 280,
                                                          "WorldLoader: building world 3", peer, {{539, 1}}));
                    return holds;
                });
    ASSERT_EQ(menu.run.status, 0) << menu.run.err;
    ExpectSoundFrames(peer);
    const std::vector<std::string> shown = e2e::DialogMessages(menu.run.err);
    ASSERT_EQ(shown.size(), 1u) << menu.run.err;
    EXPECT_NE(shown[0].find("(-3)"), std::string::npos) << shown[0];
    EXPECT_TRUE(HasEvent(menu.trace, "10/219"));
    const size_t hall = menu.run.err.find("WorldLoader: building world 3");
    ASSERT_NE(hall, std::string::npos) << menu.run.err;
    EXPECT_NE(menu.run.err.find("WorldLoader: building world 2", hall), std::string::npos) << menu.run.err;
    EXPECT_EQ(StartsOfARun(peer), 0u);
}

// The login page's debug button (150..310, 530..590 with --debug-login) and the debug start page's
// start (780..940, 488..552).
constexpr int kDebugLoginX = 230;
constexpr int kDebugLoginY = 560;
constexpr int kDebugStartX = 860;
constexpr int kDebugStartY = 520;

// With nothing pressed by the harness, a click on the debug button enters the menu world on the
// debug start page; a click on its start sends the start of the run (9/51) and the run's world is
// built, without a word to the game server.
TEST(MainMenuE2ETest, DebugLoginAndTheDebugStartPageLeadIntoARunByClicks) {
    GameServerPeer server;
    ASSERT_TRUE(server.StartThread());
    testsupport::TempDir dir;
    const std::string script = dir.Write(
        "script.txt",
        "210 touch-down 1 " + std::to_string(kDebugLoginX) + " " + std::to_string(kDebugLoginY) +
            "\n213 touch-up 1 " + std::to_string(kDebugLoginX) + " " + std::to_string(kDebugLoginY) +
            "\n330 touch-down 1 " + std::to_string(kDebugStartX) + " " + std::to_string(kDebugStartY) +
            "\n333 touch-up 1 " + std::to_string(kDebugStartX) + " " + std::to_string(kDebugStartY) + "\n");
    const e2e::RunResult run =
        e2e::RunHalvorn(dir,
                        e2e::With({"--headless", "--server", "127.0.0.1:" + std::to_string(server.Port()),
                                   "--debug-login", "--fixed-step", "16", "--seed", "1", "--frames", "420",
                                   "--script", script, "--trace-events", dir.Path() + "/events.txt"}),
                        {"HALVORN_AUTO_LOGIN=", "HALVORN_AUTO_RUN=0"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<e2e::TraceLine> trace = e2e::ParseTrace(dir.Read("events.txt"));

    const size_t menu = run.err.find("SplashUIComp: entering world 3");
    ASSERT_NE(menu, std::string::npos) << run.err;
    EXPECT_NE(run.err.find("WorldLoader: building world 8", menu), std::string::npos) << run.err;
    // The start came from the click on the page, not before it.
    EXPECT_EQ(e2e::FirstFrame(trace, "9/51", "FuncDebug"), 333);
    EXPECT_EQ(server.FrameCount(), 0u) << run.err;
}

// The debug start page's mount box (218, 280), mount 1's radio box (32, 324) and the mount level's
// rise button (876, 374) and label (812, 374, 60 x 48), each a 960 x 640 screen point.
constexpr int kUseMountX = 238;
constexpr int kUseMountY = 300;
constexpr int kMountOneX = 49;
constexpr int kMountOneY = 341;
constexpr int kMountRiseX = 902;
constexpr int kMountRiseY = 398;
constexpr uint32_t kMountLevelLeft = 812;
constexpr uint32_t kMountLevelTop = 374;
constexpr uint32_t kMountLevelWidth = 60;
constexpr uint32_t kMountLevelHeight = 48;

std::string Tap(int frame, int x, int y) {
    const std::string at = " " + std::to_string(x) + " " + std::to_string(y) + "\n";
    return std::to_string(frame) + " touch-down 1" + at + std::to_string(frame + 3) + " touch-up 1" + at;
}

// The mount level label's pixels after the debug login, mount 1 chosen and presses of the rise
// button; empty when the run or its screenshot failed.
std::vector<uint8_t> DebugMountLevelAfter(int presses) {
    GameServerPeer server;
    if (!server.StartThread()) {
        ADD_FAILURE() << "the game-server peer did not start";
        return {};
    }
    testsupport::TempDir dir;
    std::string script = Tap(210, kDebugLoginX, kDebugLoginY) + Tap(340, kUseMountX, kUseMountY) +
                         Tap(350, kMountOneX, kMountOneY);
    for (int i = 0; i < presses; ++i) {
        script += Tap(360 + 8 * i, kMountRiseX, kMountRiseY);
    }
    const e2e::RunResult run = e2e::RunHalvorn(
        dir,
        e2e::With({"--headless", "--server", "127.0.0.1:" + std::to_string(server.Port()), "--debug-login",
                   "--fixed-step", "16", "--seed", "1", "--frames", "460", "--script",
                   dir.Write("script.txt", script), "--screenshot", dir.Path() + "/shot.png"}),
        {"HALVORN_AUTO_LOGIN=", "HALVORN_AUTO_RUN=0"});
    EXPECT_EQ(run.status, 0) << run.err;
    const e2e::Png shot = e2e::ReadPng(dir.Path() + "/shot.png");
    if (!shot.ok || shot.width != 960 || shot.height != 640) {
        ADD_FAILURE() << "no 960 x 640 screenshot after " << presses << " presses";
        return {};
    }
    std::vector<uint8_t> label;
    for (uint32_t y = kMountLevelTop; y < kMountLevelTop + kMountLevelHeight; ++y) {
        const size_t row = (static_cast<size_t>(y) * shot.width + kMountLevelLeft) * 3;
        label.insert(label.end(), shot.rgb.begin() + static_cast<std::ptrdiff_t>(row),
                     shot.rgb.begin() + static_cast<std::ptrdiff_t>(row + kMountLevelWidth * 3));
    }
    return label;
}

// The shipped mount table gives mount 1 levels 1 to 10: nine presses show another level than the
// first, the tenth wraps back to it.
TEST(MainMenuE2ETest, TheDebugPagesMountLevelWrapsAtTheShippedMaximum) {
    const std::vector<uint8_t> first = DebugMountLevelAfter(0);
    const std::vector<uint8_t> tenth = DebugMountLevelAfter(9);
    const std::vector<uint8_t> wrapped = DebugMountLevelAfter(10);
    ASSERT_FALSE(first.empty());
    EXPECT_NE(tenth, first);
    EXPECT_EQ(wrapped, first);
}

} // namespace

} // namespace MainMenuE2ETestCases
