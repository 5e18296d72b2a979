// Whole-program tests of friend challenges, online against the game-server peer's demo account on
// a fixed server clock read in UTC: a challenge the player issues from the friend page, and one the
// player receives and answers. Never tapped, the runner dies near frame 2150 and the run's results
// follow (the revive offer counts down); their menu button reports the finished run to the peer.

#include "E2ESupport.h"
#include "GameServerPeer.h"
#include "OnlineHolds.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace MatchFriendE2ETestCases {

namespace {

using testpeers::GameServerPeer;

struct FriendRun {
    e2e::RunResult run;
    std::vector<uint32_t> commands;
    e2e::Png shot;
    std::map<std::string, e2e::Png> shots;
    // The server's purse (coins) and match points at the end.
    uint32_t coins = 0;
    uint32_t points = 0;
};

// The hall's match button first shows the friend result still due (closed by its back button),
// then the mode page's friend classic button opens the friend page; steps follow from frame 660,
// and the screenshots named in shots (frame, "shot NAME") are taken.
// The run holds at each of held (frame, command and count) until the peer has recorded that many
// frames of the command, which the steps sent before the frame.
struct Held {
    int frame;
    uint32_t command;
    size_t count;
};

FriendRun RunFriendChallenge(const std::string& steps, int frames,
                             const std::vector<std::pair<int, std::string>>& shots = {},
                             const std::vector<Held>& held = {}) {
    FriendRun out;
    GameServerPeer peer;
    peer.UseDemoAccount();
    peer.SetNotices({});
    peer.SetMatchHistory({});
    // The revive offer counts down: with the demo's no-countdown switch it would wait for a tap.
    testpeers::PeerConfigSet config = testpeers::GameServerPeerConfig::DemoSet();
    config.common.value14 = 0;
    peer.SetConfig(config);
    if (!peer.StartThread()) {
        ADD_FAILURE() << "the game-server peer did not start";
        return out;
    }
    testsupport::TempDir dir;
    e2e::WriteTutorialDone(dir);
    const std::string shot = dir.Path() + "/last.png";
    // The screenshots go among the steps in frame order, as a script wants its lines.
    std::vector<std::pair<int, std::string>> lines;
    std::istringstream stepLines(steps + e2e::ShotScript(dir, shots));
    for (std::string line; std::getline(stepLines, line);) {
        lines.emplace_back(std::atoi(line.c_str()), line);
    }
    std::stable_sort(lines.begin(), lines.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string ordered;
    for (const auto& line : lines) {
        ordered += line.second + "\n";
    }
    const std::string script =
        dir.Write("script.txt", "300 click btn_close\n"
                                "440 click PVP_Button\n"
                                "500 click Btn_Back\n"
                                "560 click Btn_FriendClassic\n" +
                                    ordered + std::to_string(frames - 50) + " screenshot " + shot + "\n");
    std::vector<e2e::HoldRelease> holds = e2e::FriendPageHolds(peer, dir);
    for (const Held& hold : held) {
        holds.push_back(e2e::PeerHold(peer, dir, hold.frame, {hold.command}, hold.count));
    }
    out.run = e2e::RunHeld(
        dir, e2e::With(e2e::OnlineRunArgs(peer.Port(), frames, dir.Path() + "/events.txt", script)),
        {"HALVORN_AUTO_RUN=0", "HALVORN_LOCATION=error", "TZ=UTC"}, holds);
    peer.Stop();
    out.commands = peer.Commands();
    out.coins = peer.Purse().first;
    out.points = peer.PointMallPoints();
    out.shot = e2e::ReadPng(shot);
    for (const auto& [frame, name] : shots) {
        (void)frame;
        out.shots[name.substr(5)] = e2e::ReadPng(e2e::ShotPath(dir, name.substr(5)));
    }
    return out;
}

size_t Sent(const std::vector<uint32_t>& commands, uint32_t cmd) {
    return static_cast<size_t>(std::count(commands.begin(), commands.end(), cmd));
}

// The challenge was started (startCmd) once, its match run loaded and its end reported (finishCmd)
// once.
void ExpectReportedRun(const FriendRun& r, uint32_t startCmd, uint32_t finishCmd) {
    EXPECT_EQ(r.run.status, 0) << r.run.err;
    EXPECT_EQ(Sent(r.commands, startCmd), 1u);
    EXPECT_EQ(Sent(r.commands, finishCmd), 1u) << "the finished run is reported once";
    EXPECT_NE(r.run.err.find("WorldLoader: building world 8"), std::string::npos) << "the match run loads";
}

// The top row's challenge button starts the challenge (572) and the preparation page's start the
// run, whose main part starts near frame 1215; the script ends it as a fall at frame 1265 (left
// alone, the runner dies near frame 1759, and each later frame comes as much later). Its end is
// reported (570) and the waiting page follows. Its confirm brings the PVP-send box, whose confirm
// sends the message to the friend (682) once and says so; read, the run is left for the friend page.
TEST(MatchFriendE2ETest, AnIssuedChallengeRunsThroughTheWaitingPageBackToTheFriendPage) {
    const FriendRun r = RunFriendChallenge("700 click Btn_Challenge1\n"
                                           "800 click StartButton\n"
                                           "1265 end-run\n"
                                           "1275 end-run\n"
                                           "1285 end-run\n"
                                           "1956 click ReturnBtn\n"
                                           "2156 click Btn_Confirm\n"
                                           "2256 click btn_ok\n"
                                           "2306 click btn_confirm\n",
                                           2506, {{2240, "shot send"}},
                                           // The challenge, the run's start and its report; the message,
                                           // which has no answer, is read from the peer after the run.
                                           {{720, 572, 1}, {820, 400, 2}, {1976, 570, 1}, {2400, 682, 1}});
    ExpectReportedRun(r, 572, 570);
    // The PVP-send box: the messaging app's friend target under its question (428, 280),
    // 104 x 104, a friend's face (skin) on the app's colour, not a plain plate.
    const e2e::Png& send = r.shots.at("send");
    ASSERT_TRUE(send.ok) << r.run.err;
    EXPECT_GT(e2e::PixelsNear(send, e2e::Rgb{0xF4, 0xC9, 0xA4}, 428, 280, 532, 384, 16), 300u)
        << "no friend's face on the box's share target";
    EXPECT_EQ(Sent(r.commands, 682), 1u) << "the PVP-send box's confirm sends the message once";
    // The player is told who hears of it.
    const std::vector<std::string> dialogs = e2e::DialogMessages(r.run.err);
    EXPECT_NE(std::find(dialogs.begin(), dialogs.end(), "Runner 35 will hear of your challenge on Zimo."),
              dialogs.end())
        << r.run.err;
    const auto reported = std::find(r.commands.begin(), r.commands.end(), 570u);
    EXPECT_LT(reported - r.commands.begin(),
              std::find(r.commands.begin(), r.commands.end(), 682u) - r.commands.begin())
        << "the run is reported before the message goes";
    EXPECT_NE(r.run.err.find("WorldLoader: building world 11"), std::string::npos)
        << "leaving with 6 goes back to the friend match\n"
        << r.run.err;
    // Back on the friend page: the list's top row with its challenge button (592, 12) in the list
    // (32, 252), 230 x 60.
    ASSERT_TRUE(r.shot.ok) << r.run.err;
    EXPECT_GT(e2e::PixelsNear(r.shot, e2e::kCoral, 600, 270, 810, 318, 12), 6000u)
        << "the row's challenge button";
    e2e::ExpectSpots(r.shot, {{"the row's card", 100, 330, e2e::kCream}}, "friend");
}

// The friend result still due (a lost challenge, shown when the match button opened the mode page)
// is settled by its back button: its reward is taken once (574), the server pays the loser's 10
// coins and 30 points and reports it no more, so neither the friend page's challenge list nor the
// mode page opened again shows it.
TEST(MatchFriendE2ETest, ALostResultIsSettledOnceByItsBackButton) {
    const FriendRun r =
        RunFriendChallenge("660 click Btn_Challengelist\n"
                           "760 click Btn_Back\n"
                           "860 click Btn_FriendClassic\n",
                           1010, {},
                           // The challenge list's lists.
                           {{680, 566, 2}, {680, 568, 2}, {690, 310, 3}, {700, 310, 4}, {710, 310, 5}});
    ASSERT_EQ(r.run.status, 0) << r.run.err;
    EXPECT_EQ(Sent(r.commands, 574), 1u) << r.run.err;
    EXPECT_EQ(e2e::CountLines(r.run.err, "PvpResultGUIImpl: winner \"Too slow\", scores 35000 and 36000"), 1u)
        << "shown once\n"
        << r.run.err;
    EXPECT_EQ(r.coins, testpeers::GameServerPeerAccount::kDemoCoins + 10) << "the loser's coins";
    EXPECT_EQ(r.points, 30u) << "the loser's points";
    // The friend page again, its challenge list still open and no result over it: the received
    // challenge's accept button (522, 308), 190 x 60.
    ASSERT_TRUE(r.shot.ok) << r.run.err;
    EXPECT_GT(e2e::PixelsNear(r.shot, e2e::kCoral, 530, 312, 705, 364, 12), 6000u) << "the accept button";
}

// The received challenge's accept button answers it (562), the run follows (its main part near frame
// 1256; the script ends it as a fall at frame 1306 instead of the death near 1800) and its end is
// reported (560), after which the result page shows: both players' plates and, for a lost challenge, the
// revenge, back and share buttons.
TEST(MatchFriendE2ETest, AReceivedChallengeAcceptedRunsToTheResultPage) {
    const FriendRun r =
        RunFriendChallenge("660 click Btn_Challengelist\n"
                           "760 click Recieve_Button\n"
                           "840 click StartButton\n"
                           "1306 end-run\n"
                           "1316 end-run\n"
                           "1326 end-run\n"
                           "1956 click ReturnBtn\n",
                           2156, {},
                           // The challenge list's lists, the answer, the run's start and its report.
                           {{680, 566, 2},
                            {680, 568, 2},
                            {690, 310, 3},
                            {700, 310, 4},
                            {710, 310, 5},
                            {780, 562, 1},
                            {860, 400, 2},
                            {1976, 560, 1}});
    ExpectReportedRun(r, 562, 560);
    EXPECT_EQ(Sent(r.commands, 682), 0u) << "no waiting page, no message";
    ASSERT_TRUE(r.shot.ok) << r.run.err;
    e2e::ExpectSpots(
        r.shot, {{"the player's plate", 30, 340, e2e::kCream}, {"the rival's plate", 325, 340, e2e::kCream}},
        "result");
    EXPECT_GT(e2e::PixelsNear(r.shot, e2e::kCoral, 120, 530, 360, 594, 12), 10000u) << "the revenge button";
    EXPECT_GT(e2e::PixelsNear(r.shot, e2e::kCoral, 400, 530, 600, 594, 12), 10000u) << "the back button";
}

} // namespace

} // namespace MatchFriendE2ETestCases
