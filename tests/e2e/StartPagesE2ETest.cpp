// Whole-program test of the start-up pages: the studio logo of the first world, drawn as its
// layout places it; the update page an optional offer of the update server opens, popped up over
// the start-up as its layout places it; and the opening comic a first messaging-app login plays
// before the main menu.

#include "E2ESupport.h"
#include "GameServerPeer.h"
#include "TestSupport.h"
#include "UpdateServerPeer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace StartPagesE2ETestCases {

namespace {

using e2e::ExpectSpots;
// The top of a comic panel's sky.
constexpr e2e::Rgb kSkyTop{0x5B, 0xC0, 0xEB};

size_t CountNear(const e2e::Png& png, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1, e2e::Rgb colour) {
    return e2e::PixelsNear(png, colour, x0, y0, x1, y1, 24);
}

// After the logo (its world's start sends the update check) and early enough before the update
// page's picture for the page's pop-up to end.
constexpr int kUpdateCheckedFrame = 200;

// One run, 16 ms steps, with the update server offering an optional package. Frame 60 (about
// 1 s in): the logo has faded in over the screen's night: the sun (410..550, 150..290) with the
// coral runner (466..530, 174..286) across it, the cream studio name (240..720, 310..390) and the
// sun-coloured line under it (240..720, 390..430). Frame 240: the logo has handed over (frame
// 142) and the update page has popped up at (200..760, 150..490): a night panel in a cream rim with
// the offer's cream text, the cream skip box and the coral update and later buttons.
TEST(StartPagesE2ETest, TheLogoShowsItsMarkAndTheUpdatePageItsOffer) {
    testpeers::UpdatePeerPackage package;
    package.version = (uint64_t{0} << 48) | (uint64_t{1} << 32) | (uint64_t{1} << 16); // 0.1.1.0
    package.fileName = "res1.zip";
    package.size = 300 * 1024;
    package.md5 = std::string(32, '0');
    package.updateType = 1; // optional
    package.url = "http://127.0.0.1:9/res1.zip";
    testpeers::UpdateServerPeer updates;
    updates.SetDefaultAnswer(testpeers::UpdatePeerAnswer::Offer({package}));
    ASSERT_TRUE(updates.StartThread());

    testsupport::TempDir dir;
    const std::string logo = dir.Path() + "/logo.png";
    const std::string update = dir.Path() + "/update.png";
    // The update check goes out as the logo's world starts (well before the logo shows); the offer's
    // answer, in before the logo hands over or not, opens the page the second picture shows.
    const std::vector<e2e::HoldRelease> holds = {
        {kUpdateCheckedFrame, dir.Path() + "/checked", [&updates] { return updates.RequestCount() >= 1; }}};
    const std::string script = dir.Write(
        "script.txt",
        e2e::WithHolds("60 screenshot " + logo + "\n240 screenshot " + update + "\n242 quit\n", holds));
    const e2e::RunResult run = e2e::RunReleasing(
        dir,
        e2e::With({"--headless", "--update-server", "127.0.0.1:" + std::to_string(updates.Port()),
                   "--fixed-step", "16", "--seed", "1", "--script", script, "--trace-events",
                   dir.Path() + "/events.txt"}),
        {}, holds);
    updates.Stop();
    ASSERT_EQ(run.status, 0) << run.err;

    const e2e::Png logoShot = e2e::ReadPng(logo);
    ASSERT_TRUE(logoShot.ok);
    ExpectSpots(logoShot,
                {
                    {"night top left", 40, 40, e2e::kNight},
                    {"night bottom right", 920, 600, e2e::kNight},
                    {"sun's left", 445, 225, e2e::kSun},
                    {"runner's head", 502, 188, e2e::kCoral},
                },
                "logo");
    EXPECT_GT(CountNear(logoShot, 466, 174, 530, 286, e2e::kCoral), 300u);
    EXPECT_GT(CountNear(logoShot, 240, 310, 720, 390, e2e::kCream), 400u);
    EXPECT_GT(CountNear(logoShot, 240, 390, 720, 430, e2e::kSun), 100u);
    EXPECT_EQ(CountNear(logoShot, 0, 0, 240, 640, e2e::kCream), 0u);

    // The logo handed over once.
    const std::vector<e2e::TraceLine> trace = e2e::ParseTrace(dir.Read("events.txt"));
    EXPECT_EQ(e2e::Count(trace, "10/368", "Logo"), 1u) << run.err;
    EXPECT_GT(e2e::FirstFrame(trace, "10/368", "Logo"), 60);

    const e2e::Png updateShot = e2e::ReadPng(update);
    ASSERT_TRUE(updateShot.ok);
    ExpectSpots(updateShot,
                {
                    {"panel", 220, 170, e2e::kNight},
                    {"panel's rim", 201, 300, e2e::kCream},
                    {"skip box", 250, 325, e2e::kCream},
                    {"update button", 290, 410, e2e::kCoral},
                    {"later button", 530, 410, e2e::kCoral},
                    {"between the buttons", 480, 430, e2e::kNight},
                },
                "update");
    EXPECT_GT(CountNear(updateShot, 230, 210, 730, 250, e2e::kCream), 200u);
}

// A saved messaging-app login (the command line's) on a fresh home, whose tutorial is still to
// come, is replayed after the logo and enters the comic's world (near frame 210 with 16 ms steps).
// The comic's strip slides in from the right and holds its first two panels (frame 330: the big sun
// of the first at (120..230, 130..240), the sky of the second at (535..885, 100..535), cream paper
// at the screen's left edge), then pans on to the last two (frame 470: the two runners of the
// third on the sky at (80..420, 110..520)); when it has played its music started once and the main
// menu's world followed, about 4.8 s after the comic began.
TEST(StartPagesE2ETest, AFirstMessagingLoginPlaysTheComicThenReachesTheMainMenu) {
    testpeers::GameServerPeer peer;
    peer.UseDemoAccount();
    ASSERT_TRUE(peer.StartThread());
    testsupport::TempDir dir;
    const std::string first = dir.Path() + "/comic-first.png";
    const std::string last = dir.Path() + "/comic-last.png";
    // The run holds until the login and the account's data, which the comic follows, are in.
    const std::vector<e2e::HoldRelease> holds = e2e::AccountHolds(dir, peer, 120);
    const std::string script = dir.Write(
        "script.txt",
        e2e::WithHolds("330 screenshot " + first + "\n470 screenshot " + last + "\n620 quit\n", holds));
    const e2e::RunResult run =
        e2e::RunReleasing(dir,
                        e2e::With({"--headless", "--server", "127.0.0.1:" + std::to_string(peer.Port()),
                                   "--server-login", "tester", "--fixed-step", "16", "--seed", "1",
                                   "--script", script, "--trace-events", dir.Path() + "/events.txt"}),
                        {"HALVORN_TUTORIAL=", "HALVORN_AUTO_LOGIN="}, holds);
    peer.Stop();
    ASSERT_EQ(run.status, 0) << run.err;

    const std::vector<e2e::TraceLine> trace = e2e::ParseTrace(dir.Read("events.txt"));
    ASSERT_EQ(e2e::Count(trace, "10/30", "Comic"), 1u) << run.err;
    const int comic = e2e::FirstFrame(trace, "10/30", "Comic");
    const int menu = e2e::FirstFrame(trace, "10/1", "MainMenu");
    ASSERT_GT(menu, 0) << run.err;
    EXPECT_GE(menu - comic, 290) << run.err;
    // The shots below fall on the strip's two holds for a comic begun between frames 210 and 290.
    EXPECT_LE(comic, 290);

    const e2e::Png firstShot = e2e::ReadPng(first);
    ASSERT_TRUE(firstShot.ok);
    ExpectSpots(firstShot,
                {
                    {"night above the strip", 480, 30, e2e::kNight},
                    {"paper at the left edge", 20, 300, e2e::kCream},
                    {"first panel's sun", 175, 185, e2e::kSun},
                    {"paper between the panels", 480, 300, e2e::kCream},
                    {"second panel's frame", 515, 300, e2e::kNight},
                },
                "comic, first panels");
    EXPECT_GT(CountNear(firstShot, 545, 110, 875, 160, kSkyTop), 9000u);
    const e2e::Png lastShot = e2e::ReadPng(last);
    ASSERT_TRUE(lastShot.ok);
    EXPECT_GT(CountNear(lastShot, 80, 380, 420, 530, e2e::kCoral), 1500u);
    EXPECT_EQ(CountNear(lastShot, 80, 110, 420, 380, e2e::kCoral), 0u);
}

} // namespace

} // namespace StartPagesE2ETestCases
