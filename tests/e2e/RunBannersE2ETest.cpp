// Whole-program test of the run's banners against the friends' markers: a marker hangs from the top
// of the course and scrolls across the whole width, so the banners ("FEVER!", "Speed up!", the black
// hole's) must stand in rows it never reaches, or they are written over its picture and distance.

#include "E2ESupport.h"
#include "GameServerPeer.h"
#include "OnlineHolds.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace RunBannersE2ETestCases {

namespace {

using testpeers::GameServerPeer;

// A banner's box on the 960 x 640 screen, read from the shipped layout (fractions of 640 pixels).
struct BannerBox {
    std::string name;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The number after attribute="...", searched from at.
double LayoutNumber(const std::string& text, size_t at, const std::string& attribute) {
    const size_t found = text.find(attribute + "=\"", at);
    return found == std::string::npos ? -1.0 : std::atof(text.c_str() + found + attribute.size() + 2);
}

BannerBox ReadBanner(const std::string& layout, const std::string& name) {
    BannerBox box;
    box.name = name;
    const size_t at = layout.find("Name=\"" + name + "\"");
    if (at == std::string::npos) {
        return box;
    }
    const size_t point = layout.find("<RenderPT", at);
    const size_t size = layout.find("<RenderSZ", at);
    box.x0 = 640.0 * LayoutNumber(layout, point, "xk");
    box.y0 = 640.0 * LayoutNumber(layout, point, "yk");
    box.x1 = box.x0 + 640.0 * LayoutNumber(layout, size, "xk");
    box.y1 = box.y0 + 640.0 * LayoutNumber(layout, size, "yk");
    return box;
}

// The marker's board: cream warming to sun from its top down, between the two (the pure cream of
// texts and the pure sun of coins are left out).
bool IsMarkerBoard(const e2e::Rgb& c) {
    return c.r >= 245 && c.g >= 228 && c.g <= 243 && c.b >= 85 && c.b <= 215;
}

// Pixels of the board in the box, counted in runs of at least 8 across: the board is a plate, while
// the soft edges of a sun ring or a coin pass for its colours a pixel or two wide.
size_t BoardPixels(const e2e::Png& png, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) {
    constexpr size_t kPlateRun = 8;
    size_t n = 0;
    for (uint32_t y = y0; y < y1 && y < png.height; ++y) {
        size_t run = 0;
        for (uint32_t x = x0; x <= x1 && x <= png.width; ++x) {
            if (x < x1 && x < png.width && IsMarkerBoard(e2e::PixelAt(png, x, y))) {
                ++run;
                continue;
            }
            n += run >= kPlateRun ? run : 0;
            run = 0;
        }
    }
    return n;
}

// The demo account's run (seed 1, 16 ms steps) started from the preparation page: near frame 850 the
// marker of the first friend (100 m) hangs in the banners' column, right of the runner, as "Speed
// up!" fades; the banners' boxes hold none of its board in any shot.
TEST(RunBannersE2ETest, TheBannersStandBelowTheFriendsMarkers) {
    std::ifstream file(std::string(HALVORN_CONTENT) + "/Layout/InGame_new_3.npLayout");
    std::stringstream layoutText;
    layoutText << file.rdbuf();
    const std::string layout = layoutText.str();
    std::vector<BannerBox> banners;
    for (const char* name : {"FeverTimePanel", "SpeedupPanel", "BlackHolePanel"}) {
        banners.push_back(ReadBanner(layout, name));
        ASSERT_GT(banners.back().y1, banners.back().y0) << name;
    }

    GameServerPeer peer;
    peer.UseDemoAccount();
    peer.UseDemoCatalogue();
    peer.SetLoginDays(0);
    peer.SetNotices({});
    ASSERT_TRUE(peer.StartThread());
    testsupport::TempDir dir;
    e2e::WriteTutorialDone(dir, {false, true});
    // Shots every 12 frames while the marker comes in from the right and passes the runner.
    std::string lines = "410 click ClassicButton\n440 click GamePlayButton\n500 click StartButton\n";
    std::vector<std::string> shots;
    for (int frame = 790; frame <= 886; frame += 12) {
        shots.push_back(dir.Path() + "/marker" + std::to_string(frame) + ".png");
        lines += std::to_string(frame) + " screenshot " + shots.back() + "\n";
    }
    const std::string script = dir.Write("script.txt", lines);
    // The login's and the hall's answers, then the start's (400), with which the run begins.
    const e2e::RunResult run =
        e2e::RunHeld(dir, e2e::With(e2e::OnlineRunArgs(peer.Port(), 890, dir.Path() + "/events.txt", script)),
                     {"HALVORN_AUTO_RUN=0"},
                     e2e::AndHolds(e2e::HallHolds(dir, peer), {e2e::PeerHold(peer, dir, 520, {400}, 2)}));
    peer.Stop();
    ASSERT_EQ(run.status, 0) << run.err;
    size_t mostInColumn = 0;
    for (const std::string& shot : shots) {
        const e2e::Png png = e2e::ReadPng(shot);
        ASSERT_TRUE(png.ok) << shot;
        ASSERT_EQ(png.width, 960u);
        mostInColumn = std::max(mostInColumn, BoardPixels(png, 340, 0, 620, 640));
        for (const BannerBox& box : banners) {
            EXPECT_LT(BoardPixels(png, static_cast<uint32_t>(box.x0), static_cast<uint32_t>(box.y0),
                                  static_cast<uint32_t>(box.x1), static_cast<uint32_t>(box.y1)),
                      20u)
                << box.name << " is written over the marker in " << shot;
        }
    }
    // The marker did pass through the banners' column.
    EXPECT_GT(mostInColumn, 2000u) << "the friend's marker";
}

} // namespace

} // namespace RunBannersE2ETestCases
