// Whole-program test of the notices online, against the game-server peer's demo account (no login
// days, so the hall opens without the login reward) and the HTTP peer serving the picture notice's
// picture and the demo notices' pages, so that no notice sends the game off this machine: after login the three login notices come over the hall one by one, highest priority
// first (the picture, the web page, the text), each closed by its button and reported to the
// server once; then the hall starts the marquee, whose text moves about 100 px to the left in a
// second. The screenshots are checked against the layouts' places.

#include "E2ESupport.h"
#include "GameServerPeer.h"
#include "GameServerPeerNotices.h"
#include "HttpTestPeer.h"
#include "OnlineHolds.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace NoticesE2ETestCases {

namespace {

using testpeers::GameServerPeer;
using testpeers::GameServerPeerNotices;
using testpeers::HttpTestPeer;
using testpeers::PeerNoticeShown;

// The notice card at (200, 100), 560 x 440: its title bar at (40, 16), the picture (256 x 256) at
// (152, 88) in it with its frame 8 px around, the text area at (40, 80), the buttons' row at y 368.
constexpr uint32_t kCardX = 200;
constexpr uint32_t kCardY = 100;
// The marquee strip at (640, 88), 300 x 36, right of the ranking tabs; its text is sun-yellow.
constexpr uint32_t kStripLeft = 640;
constexpr uint32_t kStripTop = 88;
constexpr uint32_t kStripBottom = 124;

// The leftmost column of the strip that holds text, or -1.
int TextLeftEdge(const e2e::Png& png) {
    for (uint32_t x = kStripLeft; x < 960; ++x) {
        if (e2e::PixelsNear(png, e2e::kSun, x, kStripTop, x + 1, kStripBottom, 10) >= 2) {
            return static_cast<int>(x);
        }
    }
    return -1;
}

// Where the run holds until the page server has served the notice's picture (asked for when the
// notices come after the login) and the web notice's page (asked for when its notice comes).
constexpr int kPictureServedFrame = 290;
constexpr int kPageServedFrame = 340;

TEST(NoticesE2ETest, LoginNoticesComeOneByOneAndTheMarqueeScrolls) {
    HttpTestPeer pictures;
    ASSERT_TRUE(pictures.Start());
    pictures.SetPicture("notice", HttpTestPeer::Picture::Png);
    for (const auto& [path, page] : GameServerPeerNotices::DemoPages()) {
        pictures.SetBody(path, page);
    }
    GameServerPeer peer;
    peer.UseDemoAccount();
    peer.SetLoginDays(0);
    peer.SetNoticePictureUrl(pictures.Url("/picture/notice"));
    peer.SetNoticePages(pictures.Url(""));
    ASSERT_TRUE(peer.StartThread());

    testsupport::TempDir dir;
    e2e::WriteTutorialDone(dir);
    const std::string shots = dir.Path() + "/";
    // The picture notice is up well before 300; each close brings the next notice at once, and the
    // last one's close starts the marquee. The notice's picture and the web notice's page load on
    // the real clock, so the game's clock holds before each shot until the page server has served
    // it. The two marquee shots are 63 frames (1.008 s) apart.
    // Before them, the login's answers, with which the notices come.
    const std::vector<e2e::HoldRelease> holds =
        e2e::AndHolds(e2e::AccountHolds(dir, peer, e2e::HallHoldFrames()[0]),
                      {{kPictureServedFrame, dir.Path() + "/picture",
                        [&pictures] { return pictures.Answered("/picture/notice") >= 1; }},
                       {kPageServedFrame, dir.Path() + "/loaded",
                        [&pictures] { return pictures.Answered(GameServerPeerNotices::kNotesPage) >= 1; }}});
    const std::string script = dir.Write(
        "script.txt", e2e::WithHolds("300 screenshot " + shots + "picture.png\n" + "320 click btn_close\n" +
                                         "350 screenshot " + shots + "web.png\n" + "360 click btn_ok\n" +
                                         "380 screenshot " + shots + "text.png\n" + "400 click btn_ok\n" +
                                         "520 screenshot " + shots + "marquee1.png\n" + "583 screenshot " +
                                         shots + "marquee2.png\n",
                                     holds));
    e2e::Started started = e2e::StartHalvorn(
        dir, e2e::With(e2e::OnlineRunArgs(peer.Port(), 600, dir.Path() + "/events.txt", script)),
        {"HALVORN_AUTO_RUN=0"});
    const e2e::RunResult run = e2e::WaitHalvornReleasing(started, holds);
    peer.Stop();
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_GE(pictures.Requests(GameServerPeerNotices::kNotesPage), 1u) << "the web notice's page was asked for";
    // Every page the notices name lies on the loopback page server.
    for (const std::string& request : pictures.RequestLog()) {
        EXPECT_TRUE(request.rfind("GET /picture/notice", 0) == 0 ||
                    request == std::string("GET ") + GameServerPeerNotices::kNotesPage)
            << request;
    }

    // One report per closed notice, in the order they were shown; the marquee's notices are still
    // scrolling and so not reported yet.
    EXPECT_EQ(peer.ShownNotices(), (std::vector<PeerNoticeShown>{{1, 4}, {1, 5}, {1, 2}})) << run.err;
    EXPECT_GE(pictures.PictureRequests(), 1u);

    // The queued page ends with the last close, and the hall is told.
    const std::vector<e2e::TraceLine> trace = e2e::ParseTrace(dir.Read("events.txt"));
    auto after = [&](const std::string& event, int frame) {
        return std::any_of(trace.begin(), trace.end(), [&](const e2e::TraceLine& line) {
            return line.event == event && line.frame >= frame;
        });
    };
    EXPECT_TRUE(after("9/48", 400)) << run.err;
    EXPECT_TRUE(after("10/72", 400)) << run.err;
    EXPECT_FALSE(std::any_of(trace.begin(), trace.end(), [](const e2e::TraceLine& line) {
        return line.event == "9/48" && line.frame < 400;
    }));

    // The picture notice: the card, its framed picture (the peer's grey) and no loading text over it.
    const e2e::Png picture = e2e::ReadPng(shots + "picture.png");
    ASSERT_TRUE(picture.ok) << run.err;
    e2e::ExpectSpots(picture,
                     {{"the card", kCardX + 12, kCardY + 8, e2e::kCream},
                      {"the title bar", kCardX + 44, kCardY + 20, {0x4B, 0x43, 0x80}},
                      {"the picture's frame", kCardX + 40 + 106, kCardY + 76 + 140, e2e::kNight},
                      {"the picture", kCardX + 40 + 112 + 128, kCardY + 76 + 12 + 128, {0x80, 0x80, 0x80}}},
                     "picture notice");
    // The notice's title in cream on its bar.
    EXPECT_GT(e2e::PixelsNear(picture, e2e::kCream, kCardX + 40, kCardY + 16, kCardX + 520, kCardY + 64, 16),
              100u)
        << "the title";
    // The close and detail buttons with their marks, not the ok button between them.
    const uint32_t row = kCardY + 368;
    EXPECT_GT(e2e::PixelsNear(picture, e2e::kNight, kCardX + 80, row, kCardX + 260, row + 56, 12), 200u)
        << "the close mark";
    EXPECT_GT(e2e::PixelsNear(picture, {0x5B, 0xC0, 0xEB}, kCardX + 300, row, kCardX + 480, row + 56, 12),
              100u)
        << "the detail mark";
    EXPECT_EQ(e2e::PixelsNear(picture, {0x9B, 0xC5, 0x3D}, kCardX, row, kCardX + 560, row + 56, 12), 0u)
        << "no ok mark";

    // The web notice: the loaded page lies exactly over the page's place (480 x 272 at (40, 80) in
    // the card): its title bar (40 px, the page's title in light letters) over the page's cream,
    // with the ok button below.
    const e2e::Png web = e2e::ReadPng(shots + "web.png");
    ASSERT_TRUE(web.ok) << run.err;
    const e2e::Rgb bar = e2e::PixelAt(web, kCardX + 42, kCardY + 82);
    const e2e::Rgb view = e2e::PixelAt(web, kCardX + 42, kCardY + 130);
    EXPECT_TRUE(e2e::Near(bar, {0x2E, 0x29, 0x4F}, 12)) << "the page's title bar";
    EXPECT_TRUE(e2e::Near(view, {0xF7, 0xF5, 0xEB}, 12)) << "the page";
    EXPECT_GT(e2e::PixelsNear(web, bar, kCardX + 40, kCardY + 80, kCardX + 520, kCardY + 120, 4), 12000u)
        << "the title bar's width";
    EXPECT_GT(e2e::PixelsNear(web, view, kCardX + 40, kCardY + 120, kCardX + 520, kCardY + 352, 4), 100000u)
        << "the page's rectangle";
    EXPECT_GT(e2e::PixelsNear(web, {0xF7, 0xF5, 0xEB}, kCardX + 48, kCardY + 84, kCardX + 300, kCardY + 116, 60),
              60u)
        << "the page's title on its bar";
    EXPECT_FALSE(e2e::Near(e2e::PixelAt(web, kCardX + 36, kCardY + 130), view, 4)) << "left of the view";
    EXPECT_FALSE(e2e::Near(e2e::PixelAt(web, kCardX + 42, kCardY + 356), view, 4)) << "below the view";
    EXPECT_GT(e2e::PixelsNear(web, {0x9B, 0xC5, 0x3D}, kCardX + 190, row, kCardX + 370, row + 56, 12), 200u)
        << "the ok mark";

    // The text notice: its text on the card, the ok button's green mark, no picture.
    const e2e::Png text = e2e::ReadPng(shots + "text.png");
    ASSERT_TRUE(text.ok) << run.err;
    EXPECT_GT(e2e::PixelsNear(text, e2e::kNight, kCardX + 40, kCardY + 80, kCardX + 520, kCardY + 120, 12),
              30u)
        << "the notice's text";
    EXPECT_GT(
        e2e::PixelsNear(text, {0x9B, 0xC5, 0x3D}, kCardX + 190, kCardY + 368, kCardX + 370, kCardY + 424, 12),
        200u)
        << "the ok mark";
    EXPECT_EQ(
        e2e::PixelsNear(text, {0x80, 0x80, 0x80}, kCardX + 152, kCardY + 88, kCardX + 408, kCardY + 344, 2),
        0u)
        << "no picture";

    // The marquee: the text moved about 100 px to the left between the shots.
    const e2e::Png first = e2e::ReadPng(shots + "marquee1.png");
    const e2e::Png second = e2e::ReadPng(shots + "marquee2.png");
    ASSERT_TRUE(first.ok && second.ok) << run.err;
    const int a = TextLeftEdge(first);
    const int b = TextLeftEdge(second);
    ASSERT_GE(a, 0) << "no marquee text in the first shot";
    ASSERT_GE(b, 0) << "no marquee text in the second shot";
    EXPECT_NEAR(a - b, 101, 4) << a << " then " << b;
    // The strip's back behind the text.
    EXPECT_LT(e2e::PixelAt(first, kStripLeft + 4, 106).r, 0x60);
}

} // namespace

} // namespace NoticesE2ETestCases
