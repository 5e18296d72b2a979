// Whole-program test of the start-up pages: the studio logo of the first world, drawn as its
// layout places it, and the update page an optional offer of the update server opens, popped up
// over the start-up as its layout places it.

#include "E2ESupport.h"
#include "TestSupport.h"
#include "UpdateServerPeer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace StartPagesE2ETestCases {

namespace {

struct Spot {
    const char* what;
    uint32_t x, y;
    e2e::Rgb colour;
};

void ExpectSpots(const e2e::Png& png, const std::vector<Spot>& spots, const std::string& shot) {
    for (const Spot& s : spots) {
        const e2e::Rgb got = e2e::PixelAt(png, s.x, s.y);
        EXPECT_TRUE(e2e::Near(got, s.colour, 16))
            << shot << ", " << s.what << ": " << got.r << "," << got.g << "," << got.b;
    }
}

size_t CountNear(const e2e::Png& png, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1, e2e::Rgb colour) {
    return e2e::PixelsNear(png, colour, x0, y0, x1, y1, 24);
}

// One run, 16 ms steps, with the update server offering an optional package. Frame 60 (about
// 1 s in): the logo has faded in over the screen's night: the sun (410..550, 150..290) with the
// coral runner (466..530, 174..286) across it, the cream studio name (240..720, 310..390) and the
// sun-coloured line under it (240..720, 390..430). Frame 200: the logo has handed over (frame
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
    const std::string script =
        dir.Write("script.txt", "60 screenshot " + logo + "\n200 screenshot " + update + "\n202 quit\n");
    const e2e::RunResult run = e2e::RunHalvorn(
        dir, e2e::With({"--headless", "--update-server", "127.0.0.1:" + std::to_string(updates.Port()),
                        "--fixed-step", "16", "--seed", "1", "--script", script, "--trace-events",
                        dir.Path() + "/events.txt"}));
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

} // namespace

} // namespace StartPagesE2ETestCases
