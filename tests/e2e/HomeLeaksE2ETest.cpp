// Whole-program tests of the ways back (the top bar's Home, the Escape key) from the pages the hall
// queues after a login, against the game-server peer's demo account: nothing they leave is
// half-done. A login notice whose web page is still loading closes as its own button would: its
// web view goes with it at once (no grey box and turning indicator over the hall), it counts as
// shown, and the notice after it comes over the hall; the notices never come over a later page.
// The weekly ranking left by either way hands its reward to the reward box as its close does.

#include "E2ESupport.h"
#include "GameServerPeer.h"
#include "GameServerPeerCodec.h"
#include "GameServerPeerNotices.h"
#include "HttpTestPeer.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace HomeLeaksE2ETestCases {

namespace {

using testpeers::GameServerPeer;
using testpeers::GameServerPeerNotices;
using testpeers::HttpTestPeer;
using testpeers::PeerNotice;
using testpeers::PeerNoticeShown;

// The notice card at (200, 100); the web view's place, 480 x 272, at (40, 80) in it.
constexpr uint32_t kViewLeft = 240;
constexpr uint32_t kViewTop = 180;
constexpr uint32_t kViewRight = 720;
constexpr uint32_t kViewBottom = 452;

PeerNotice LoginNotice(uint64_t id, const std::string& title, const std::string& content, uint32_t priority,
                       uint32_t display) {
    PeerNotice notice;
    notice.noticeType = GameServerPeerNotices::kLogin;
    notice.noticeId = id;
    notice.value1 = 1;
    notice.value2 = 1700000000;
    notice.value3 = 1900000000;
    notice.value6 = priority;
    notice.value7 = display;
    notice.text1 = title;
    notice.text2 = content;
    return notice;
}

int CountPosted(const std::vector<e2e::TraceLine>& trace, const std::string& event, int from) {
    int frames = 0;
    int last = -1;
    for (const e2e::TraceLine& line : trace) {
        if (line.event == event && line.frame >= from && line.frame != last) {
            ++frames;
            last = line.frame;
        }
    }
    return frames;
}

} // namespace

// The web notice (first, by priority) loads from a page that never answers; Escape while it loads
// takes its web view away at once, reports it shown, and brings the text notice after it over the
// hall. Once that is closed too, the Match page opens, and no notice comes over it later. (A login
// notice dims the top bar's Home, which takes no tap under it: NoticeModalityE2ETest.)
TEST(HomeLeaksE2ETest, ALoadingWebNoticeGoesWithTheWayBackAndTheNextNoticeComesOverTheHall) {
    const struct {
        const char* way;
        const char* line;
    } cases[] = {{"Escape", "key Escape"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        HttpTestPeer pages;
        ASSERT_TRUE(pages.Start());
        pages.SetHeldBody("/notes", "<html><title>Season notes</title></html>");
        GameServerPeer peer;
        peer.UseDemoAccount();
        peer.SetLoginDays(0);
        peer.SetNotices(
            {LoginNotice(5, "Season notes", pages.Url("/notes"), 2, GameServerPeerNotices::kShowWeb),
             LoginNotice(2, "Event", "Double coins", 1, 0)});
        ASSERT_TRUE(peer.StartThread());

        testsupport::TempDir dir;
        e2e::WriteTutorialDone(dir);
        const std::string shots = dir.Path() + "/";
        // The notices come once the login's and the hall's requests are answered. Line numbers after
        // the hall's hold lines: 2 the way back, 4 the text notice's ok, 6 the Match page, 7 a notice over it.
        const std::vector<e2e::HoldRelease> holds = e2e::HallHolds(dir, peer);
        const std::string script = dir.Write(
            "script.txt", e2e::WithHolds("300 screenshot " + shots + "loading.png\n" + "310 " + c.line + "\n" +
                                        "330 screenshot " + shots + "back.png\n" + "340 click btn_ok\n" +
                                        "360 screenshot " + shots + "hall.png\n" + "380 click PVP_Button\n" +
                                        "700 click btn_ok\n",
                                        holds));
        const e2e::RunResult run = e2e::RunReleasing(
            dir, e2e::With(e2e::OnlineRunArgs(peer.Port(), 720, dir.Path() + "/events.txt", script)),
            {"HALVORN_AUTO_RUN=0"}, holds);
        peer.Stop();
        ASSERT_EQ(run.status, 0) << run.err;

        // While it loads, the web view lies over its place: one colour.
        const e2e::Png loading = e2e::ReadPng(shots + "loading.png");
        ASSERT_TRUE(loading.ok) << run.err;
        const e2e::Rgb view = e2e::PixelAt(loading, kViewLeft + 2, kViewTop + 2);
        ASSERT_GT(e2e::PixelsNear(loading, view, kViewLeft, kViewTop, kViewRight, kViewBottom, 4), 120000u)
            << "the web view while loading";
        // The way back takes it away at once.
        const e2e::Png back = e2e::ReadPng(shots + "back.png");
        ASSERT_TRUE(back.ok) << run.err;
        EXPECT_LT(e2e::PixelsNear(back, view, kViewLeft, kViewTop, kViewRight, kViewBottom, 4), 20000u)
            << "the web view's box stayed after " << c.way;

        // The text notice came over the hall and was closed by its own button; nothing came over
        // the Match page.
        EXPECT_TRUE(e2e::ScriptClickFound(run.err, e2e::kHallHoldLines + 4)) << "the next notice over the hall\n" << run.err;
        EXPECT_TRUE(e2e::ScriptClickFound(run.err, e2e::kHallHoldLines + 6)) << "the hall's Match button\n" << run.err;
        EXPECT_FALSE(e2e::ScriptClickFound(run.err, e2e::kHallHoldLines + 7)) << "a notice over the Match page\n" << run.err;
        // Each notice reported shown once, in the order shown.
        EXPECT_EQ(peer.ShownNotices(), (std::vector<PeerNoticeShown>{{1, 5}, {1, 2}})) << run.err;
        // The notices' turn ended once, before the Match page.
        const std::vector<e2e::TraceLine> trace = e2e::ParseTrace(dir.Read("events.txt"));
        EXPECT_EQ(CountPosted(trace, "9/48", 380), 0) << run.err;
    }
}

// A web notice opened from the mailbox's notice tab, its page still loading: Home closes it with
// the mailbox, and its web view goes at once instead of staying over the hall until the load gives
// up.
TEST(HomeLeaksE2ETest, AMailboxWebNoticeLoadingGoesWithHome) {
    HttpTestPeer pages;
    ASSERT_TRUE(pages.Start());
    pages.SetHeldBody("/rules", "<html><title>Fair play</title></html>");
    GameServerPeer peer;
    peer.UseDemoAccount();
    peer.SetLoginDays(0);
    PeerNotice rules = LoginNotice(6, "Fair play", pages.Url("/rules"), 1, GameServerPeerNotices::kShowWeb);
    rules.noticeType = GameServerPeerNotices::kMailbox;
    peer.SetNotices({rules});
    ASSERT_TRUE(peer.StartThread());

    testsupport::TempDir dir;
    e2e::WriteTutorialDone(dir, {false, true});
    const std::string shots = dir.Path() + "/";
    // The mailbox, its notice tab (the third toggle), the notice's row; the hall once the login's and
    // the hall's requests are answered, the tab once the mailbox's mails are in.
    std::vector<e2e::HoldRelease> holds = e2e::HallHolds(dir, peer);
    holds.push_back(e2e::AnsweredHold(dir, 320, peer, testpeers::kMailListCmd));
    const std::string script = dir.Write(
        "script.txt", e2e::WithHolds("300 click NewsButton\n400 click 485 154\n440 click lab_Text\n"
                                     "480 screenshot " +
                                         shots +
                                         "loading.png\n490 click Home_Button\n"
                                         "510 screenshot " +
                                         shots + "back.png\n",
                                     holds));
    const e2e::RunResult run = e2e::RunReleasing(
        dir, e2e::With(e2e::OnlineRunArgs(peer.Port(), 520, dir.Path() + "/events.txt", script)),
        {"HALVORN_AUTO_RUN=0"}, holds);
    peer.Stop();
    ASSERT_EQ(run.status, 0) << run.err;
    const e2e::Png loading = e2e::ReadPng(shots + "loading.png");
    ASSERT_TRUE(loading.ok) << run.err;
    const e2e::Rgb view = e2e::PixelAt(loading, kViewLeft + 2, kViewTop + 2);
    ASSERT_GT(e2e::PixelsNear(loading, view, kViewLeft, kViewTop, kViewRight, kViewBottom, 4), 120000u)
        << "the web view while loading\n"
        << run.err;
    const e2e::Png back = e2e::ReadPng(shots + "back.png");
    ASSERT_TRUE(back.ok) << run.err;
    EXPECT_LT(e2e::PixelsNear(back, view, kViewLeft, kViewTop, kViewRight, kViewBottom, 4), 20000u)
        << "the web view's box stayed after Home\n"
        << run.err;
}

} // namespace HomeLeaksE2ETestCases
