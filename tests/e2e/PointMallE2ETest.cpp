// Whole-program tests of the points mall against the game-server peer's demo account: the match
// mode page's shop button opens the mall over the hall, which shows the player's points, the
// draw's cost and the three offers the server sent, with their pictures and prices, in the
// player's language; a draw and an exchange are paid with the points the page shows, and a
// draw's result is shared through the share panel.

#include "E2ESupport.h"
#include "GameServerPeer.h"
#include "GameServerPeerCodec.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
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
    e2e::Png shot;
};

constexpr int kShopFrame = 530;

// Hall, the match mode page (its result page closed first), then its shop button; the language
// column of the texts is language.
MallRun RunMall(const std::string& language) {
    MallRun out;
    GameServerPeer peer;
    UseMallAccount(peer);
    if (!peer.StartThread()) {
        ADD_FAILURE() << "the game-server peer did not start";
        return out;
    }
    testsupport::TempDir dir;
    e2e::WriteTutorialDone(dir, {false, true});
    dir.Write("home/Library/Caches/Upgrade/NPEngine.npConfig",
              e2e::ShippedConfigWith("GlobalLang", language));
    dir.Write("home/Library/Caches/Upgrade/Upgrade.list", "NPEngine.npConfig\n");
    const std::string shot = dir.Path() + "/mall.png";
    const std::string script = dir.Write("script.txt", "400 click PVP_Button\n"
                                                       "470 click Btn_Back\n" +
                                                           std::to_string(kShopFrame) +
                                                           " click Btn_Shop\n"
                                                           "600 screenshot " +
                                                           shot + "\n");
    out.run = e2e::RunHalvorn(
        dir, e2e::With(e2e::OnlineRunArgs(peer.Port(), 640, dir.Path() + "/events.txt", script)),
        {"HALVORN_AUTO_RUN=0", "TZ=UTC"});
    peer.Stop();
    out.trace = e2e::ParseTrace(dir.Read("events.txt"));
    out.shot = e2e::ReadPng(shot);
    return out;
}

TEST(PointMallE2ETest, TheModePagesShopButtonOpensTheMallWithItsOffers) {
    for (const char* language : {"0", "1"}) {
        SCOPED_TRACE(language);
        const MallRun mall = RunMall(language);
        ASSERT_EQ(mall.run.status, 0) << mall.run.err;
        EXPECT_EQ(CountFrom(mall.trace, "10/40", "PointMallUI", kShopFrame), 1u) << mall.run.err;
        ASSERT_TRUE(mall.shot.ok);
        // The draw and get-points buttons (coral) under the machine, an exchange button (coral)
        // on each offer, the title (sun) under the top bar and the points (sun) at its right.
        e2e::ExpectSpots(mall.shot,
                         {{"the draw button", 50, 605, e2e::kCoral},
                          {"the get-points button", 247, 605, e2e::kCoral},
                          {"the role offer's exchange", 918, 267, e2e::kCoral},
                          {"the mount offer's exchange", 918, 429, e2e::kCoral},
                          {"the pet offer's exchange", 918, 591, e2e::kCoral}},
                         "mall");
        EXPECT_GT(e2e::PixelsNear(mall.shot, e2e::kSun, 330, 90, 630, 130, 40), 200u) << "the title";
        EXPECT_GT(e2e::PixelsNear(mall.shot, e2e::kSun, 820, 90, 930, 130, 40), 100u) << "the points";
    }
}

// The draw wins two of the first prop and one of the third (the several-props panel); the role
// offer is then exchanged for its 1200 points. The peer is asked once for each and the points
// left are those on the page.
TEST(PointMallE2ETest, ADrawAndAnExchangeArePaidWithThePagesPoints) {
    GameServerPeer peer;
    UseMallAccount(peer);
    ASSERT_TRUE(peer.StartThread());
    testsupport::TempDir dir;
    e2e::WriteTutorialDone(dir, {false, true});
    const std::string shots = dir.Path() + "/";
    const std::string script = dir.Write("script.txt", "400 click PVP_Button\n"
                                                       "470 click Btn_Back\n"
                                                       "530 click Btn_Shop\n"
                                                       "600 click Btn_Lottery\n"
                                                       "720 screenshot " +
                                                           shots +
                                                           "result.png\n"
                                                           "740 click Btn_Confirm\n"
                                                           "780 click 845 267\n"
                                                           "840 click btn_ok\n"
                                                           "930 click btn_confirm\n"
                                                           "990 screenshot " +
                                                           shots + "exchanged.png\n");
    const e2e::RunResult run = e2e::RunHalvorn(
        dir, e2e::With(e2e::OnlineRunArgs(peer.Port(), 1020, dir.Path() + "/events.txt", script)),
        {"HALVORN_AUTO_RUN=0", "TZ=UTC"});
    peer.Stop();
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(peer.PointMallDraws(), 1u) << run.err;
    EXPECT_EQ(peer.PointMallExchanges(), std::vector<uint32_t>{9001}) << run.err;
    EXPECT_EQ(peer.PointMallPoints(), 2000u - 17u - 1200u);

    // The result panel over the mall: the several-props panel (the first prop's coral icon in
    // its second place) and the two buttons (coral) under it.
    const e2e::Png result = e2e::ReadPng(shots + "result.png");
    ASSERT_TRUE(result.ok);
    e2e::ExpectSpots(result,
                     {{"the first prop's icon", 347, 203, e2e::kCoral},
                      {"the result's confirm", 300, 460, e2e::kCoral},
                      {"the result's share", 505, 460, e2e::kCoral}},
                     "result");
    // After the exchange the role offer's button is off and the points show what is left.
    const e2e::Png exchanged = e2e::ReadPng(shots + "exchanged.png");
    ASSERT_TRUE(exchanged.ok);
    EXPECT_GT(e2e::PixelsNear(exchanged, e2e::kSun, 820, 90, 930, 130, 40), 100u) << "the points";
}

// The draw's result is shared: the request (kind 8) reaches the share panel, which opens over the
// mall with the result's buttons hidden; closing it brings them back.
TEST(PointMallE2ETest, TheDrawsResultIsSharedThroughTheSharePanel) {
    GameServerPeer peer;
    UseMallAccount(peer);
    ASSERT_TRUE(peer.StartThread());
    testsupport::TempDir dir;
    e2e::WriteTutorialDone(dir, {false, true});
    const std::string shots = dir.Path() + "/";
    const std::string script = dir.Write("script.txt", "400 click PVP_Button\n"
                                                       "470 click Btn_Back\n"
                                                       "530 click Btn_Shop\n"
                                                       "600 click Btn_Lottery\n"
                                                       "740 click Btn_Share\n"
                                                       "840 screenshot " +
                                                           shots +
                                                           "panel.png\n"
                                                           "860 click ReturnButton\n"
                                                           "940 screenshot " +
                                                           shots + "back.png\n");
    const e2e::RunResult run = e2e::RunHalvorn(
        dir, e2e::With(e2e::OnlineRunArgs(peer.Port(), 960, dir.Path() + "/events.txt", script)),
        {"HALVORN_AUTO_RUN=0", "TZ=UTC"});
    peer.Stop();
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<e2e::TraceLine> trace = e2e::ParseTrace(dir.Read("events.txt"));
    EXPECT_GE(CountFrom(trace, "10/428", "Share", 740), 1u) << run.err;
    const e2e::Png panel = e2e::ReadPng(shots + "panel.png");
    const e2e::Png back = e2e::ReadPng(shots + "back.png");
    ASSERT_TRUE(panel.ok && back.ok);
    // The result's buttons: hidden while the panel is open, shown again once it closed.
    EXPECT_LT(e2e::PixelsNear(panel, e2e::kCoral, 290, 450, 670, 500, 16), 500u) << "the buttons hid";
    e2e::ExpectSpots(
        back,
        {{"the result's confirm", 300, 460, e2e::kCoral}, {"the result's share", 505, 460, e2e::kCoral}},
        "back");
}

} // namespace PointMallE2ETestCases
