// Whole-program tests of the points mall against the game-server peer's demo account: the match
// mode page's shop button opens the mall over the hall, which shows the player's points, the
// draw's cost and the three offers the server sent, with their pictures and prices, in the
// player's language; a draw and an exchange are paid with the points the page shows, and a
// draw's result is shared through the share panel.

#include "E2ESupport.h"
#include "GameServerPeer.h"
#include "GameServerPeerCodec.h"
#include "GameServerPeerShare.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace PointMallE2ETestCases {

using testpeers::GameServerPeer;

// The demo account with nothing over the hall (no login week, notices or due match result) and
// 2000 points with the three offers; a draw wins two of the first prop and one of the third.
void UseMallAccount(GameServerPeer& peer) {
    peer.UseDemoAccount();
    peer.SetLoginDays(0);
    peer.SetNotices({});
    peer.SetMatchHistory({});
    peer.UseDemoPointMall(2000);
}

size_t CountFrom(const std::vector<e2e::TraceLine>& trace, const std::string& event,
                 const std::string& receiver, int from) {
    return std::count_if(trace.begin(), trace.end(), [&](const e2e::TraceLine& line) {
        return line.event == event && line.receiver == receiver && line.frame >= from;
    });
}

struct MallRun {
    e2e::RunResult run;
    std::vector<e2e::TraceLine> trace;
    testsupport::TempDir dir;
    std::string Shot(const std::string& name) const { return dir.Path() + "/" + name + ".png"; }
};

constexpr int kShopFrame = 530;
// The draw pressed at frame 600 is asked for (an action, 140) at once; the exchange confirmed at 840
// is asked for (a purchase, 118) once its box has gone, by frame 865.
constexpr int kDrawnFrame = 620;
constexpr int kExchangedFrame = 890;

// Runs the game logged in to peer: the hall, the match mode page (its result page closed first),
// then its shop button, followed by lines (frame, action; "shot NAME" takes the screenshot NAME),
// for frames frames; the texts' language column is language. The run holds until the login's and
// the hall's requests are answered, and at each of holds.
void RunMall(MallRun& mall, GameServerPeer& peer, const std::vector<std::pair<int, std::string>>& lines,
             int frames, const std::string& language = "0", std::vector<e2e::HoldRelease> holds = {}) {
    if (!peer.StartThread()) {
        ADD_FAILURE() << "the game-server peer did not start";
        return;
    }
    e2e::WriteTutorialDone(mall.dir, {false, true});
    mall.dir.Write("home/Library/Caches/Upgrade/NPEngine.npConfig",
                   e2e::ShippedConfigWith("GlobalLang", language));
    mall.dir.Write("home/Library/Caches/Upgrade/Upgrade.list", "NPEngine.npConfig\n");
    std::string script =
        "400 click PVP_Button\n470 click Btn_Back\n" + std::to_string(kShopFrame) + " click Btn_Shop\n";
    for (const auto& [frame, action] : lines) {
        const std::string line =
            action.rfind("shot ", 0) == 0 ? "screenshot " + mall.Shot(action.substr(5)) : action;
        script += std::to_string(frame) + " " + line + "\n";
    }
    const std::string trace = mall.dir.Path() + "/events.txt";
    const std::vector<e2e::HoldRelease> hallHolds = e2e::HallHolds(mall.dir, peer);
    holds.insert(holds.begin(), hallHolds.begin(), hallHolds.end());
    mall.run = e2e::RunReleasing(
        mall.dir,
        e2e::With(e2e::OnlineRunArgs(peer.Port(), frames, trace,
                                     mall.dir.Write("script.txt", e2e::WithHolds(script, holds)))), {"HALVORN_AUTO_RUN=0", "TZ=UTC"},
        holds);
    peer.Stop();
    mall.trace = e2e::ParseTrace(mall.dir.Read("events.txt"));
}

TEST(PointMallE2ETest, TheModePagesShopButtonOpensTheMallWithItsOffers) {
    for (const char* language : {"0", "1"}) {
        SCOPED_TRACE(language);
        GameServerPeer peer;
        UseMallAccount(peer);
        MallRun mall;
        RunMall(mall, peer, {{600, "shot mall"}}, 640, language);
        ASSERT_EQ(mall.run.status, 0) << mall.run.err;
        EXPECT_EQ(CountFrom(mall.trace, "10/40", "PointMallUI", kShopFrame), 1u) << mall.run.err;
        const e2e::Png shot = e2e::ReadPng(mall.Shot("mall"));
        ASSERT_TRUE(shot.ok);
        // The draw and get-points buttons (coral) under the machine, an exchange button (coral)
        // on each offer, the title (sun) under the top bar and the points (sun) at its right.
        e2e::ExpectSpots(shot,
                         {{"the draw button", 50, 605, e2e::kCoral},
                          {"the get-points button", 247, 605, e2e::kCoral},
                          {"the role offer's exchange", 918, 267, e2e::kCoral},
                          {"the mount offer's exchange", 918, 429, e2e::kCoral},
                          {"the pet offer's exchange", 918, 591, e2e::kCoral}},
                         "mall");
        EXPECT_GT(e2e::PixelsNear(shot, e2e::kSun, 330, 90, 630, 130, 40), 200u) << "the title";
        EXPECT_GT(e2e::PixelsNear(shot, e2e::kSun, 820, 90, 930, 130, 40), 100u) << "the points";
    }
}

// The draw wins two of the first prop and one of the third (the several-props panel); the role
// offer is then exchanged for its 1200 points. The peer is asked once for each and the points
// left are those on the page.
TEST(PointMallE2ETest, ADrawAndAnExchangeArePaidWithThePagesPoints) {
    GameServerPeer peer;
    UseMallAccount(peer);
    MallRun mall;
    RunMall(mall, peer,
            {{600, "click Btn_Lottery"},
             {720, "shot result"},
             {740, "click Btn_Confirm"},
             {780, "click 845 267"},
             {840, "click btn_ok"},
             {930, "click btn_confirm"},
             {990, "shot exchanged"}},
            1020, "0",
            {e2e::AnsweredHold(mall.dir, kDrawnFrame, peer, testpeers::GameServerPeerShare::kActionCmd),
             e2e::AnsweredHold(mall.dir, kExchangedFrame, peer, testpeers::GameServerPeerShare::kPurchaseCmd)});
    const e2e::RunResult& run = mall.run;
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(peer.PointMallDraws(), 1u) << run.err;
    EXPECT_EQ(peer.PointMallExchanges(), std::vector<uint32_t>{9001}) << run.err;
    // The friend result closed on the mode page first pays its loser's 30 points.
    EXPECT_EQ(peer.PointMallPoints(), 2000u + 30u - 17u - 1200u);

    // The result panel over the mall, below the top bar: the several-props panel (the first prop's
    // icon, a sun star on coral, in its second place) and the two buttons (coral) under it. The
    // props the draw did not give (the third and fourth places) are not shown.
    const e2e::Png result = e2e::ReadPng(mall.Shot("result"));
    ASSERT_TRUE(result.ok);
    e2e::ExpectSpots(result,
                     {{"the first prop's icon", 347, 229, e2e::kSun},
                      {"the result's confirm", 300, 486, e2e::kCoral},
                      {"the result's share", 505, 486, e2e::kCoral},
                      {"the panel's top edge", 480, 91, e2e::kCream}},
                     "result");
    EXPECT_GT(e2e::PixelsNear(result, e2e::kNight, 396, 200, 540, 290, 12), 144u * 90u * 95 / 100)
        << "props the draw did not give";
    // After the exchange the role offer's button is off and the points show what is left.
    const e2e::Png exchanged = e2e::ReadPng(mall.Shot("exchanged"));
    ASSERT_TRUE(exchanged.ok);
    EXPECT_GT(e2e::PixelsNear(exchanged, e2e::kSun, 820, 90, 930, 130, 40), 100u) << "the points";
}

// The draw's result is shared: the request (kind 8) reaches the share panel, which opens over the
// mall with the result's buttons hidden; closing it brings them back.
TEST(PointMallE2ETest, TheDrawsResultIsSharedThroughTheSharePanel) {
    GameServerPeer peer;
    UseMallAccount(peer);
    MallRun mall;
    RunMall(mall, peer,
            {{600, "click Btn_Lottery"},
             {740, "click Btn_Share"},
             {840, "shot panel"},
             {860, "click ReturnButton"},
             {940, "shot back"}},
            960, "0",
            {e2e::AnsweredHold(mall.dir, kDrawnFrame, peer, testpeers::GameServerPeerShare::kActionCmd)});
    const e2e::RunResult& run = mall.run;
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_GE(CountFrom(mall.trace, "10/428", "Share", 740), 1u) << run.err;
    const e2e::Png panel = e2e::ReadPng(mall.Shot("panel"));
    const e2e::Png back = e2e::ReadPng(mall.Shot("back"));
    ASSERT_TRUE(panel.ok && back.ok);
    // The result's buttons: hidden while the panel is open, shown again once it closed.
    EXPECT_LT(e2e::PixelsNear(panel, e2e::kCoral, 290, 476, 670, 526, 16), 500u) << "the buttons hid";
    e2e::ExpectSpots(
        back,
        {{"the result's confirm", 300, 486, e2e::kCoral}, {"the result's share", 505, 486, e2e::kCoral}},
        "back");
}

// Without the mall's offers (the demo account alone) no offer row shows and the page says more are
// coming: taps where the rows' exchange buttons would be buy nothing.
TEST(PointMallE2ETest, WithoutOffersTheRowsHideAndNoExchangeIsAsked) {
    GameServerPeer peer;
    peer.UseDemoAccount();
    peer.SetLoginDays(0);
    peer.SetNotices({});
    peer.SetMatchHistory({});
    MallRun mall;
    RunMall(mall, peer,
            {{600, "shot empty"}, {610, "click 845 267"}, {640, "click 845 429"}, {670, "click 845 591"}},
            760);
    const e2e::RunResult& run = mall.run;
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(peer.PointMallExchanges().empty()) << run.err;
    EXPECT_EQ(e2e::CountLines(run.err, "TEXT_Confirm_PointExchange_Tip"), 0u) << run.err;
    EXPECT_TRUE(e2e::DialogMessages(run.err).empty()) << run.err;
    const e2e::Png empty = e2e::ReadPng(mall.Shot("empty"));
    ASSERT_TRUE(empty.ok);
    // No exchange button (coral) on the right; the waiting text (cream) in the rows' place.
    EXPECT_LT(e2e::PixelsNear(empty, e2e::kCoral, 460, 150, 940, 630, 16), 50u) << "no offer row";
    EXPECT_GT(e2e::PixelsNear(empty, e2e::kCream, 540, 290, 860, 340, 24), 300u) << "the waiting text";
}

} // namespace PointMallE2ETestCases
