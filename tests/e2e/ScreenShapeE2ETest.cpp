// Whole-program tests of the menus on screens of other shapes, online against the game-server
// peer's demo account: on a 4:3 screen (1024 x 768) the design area (3:2) fills the width and sits
// in the middle of the height, the pages' backdrops reach the top and the bottom of the screen, so
// no strip of it stays undrawn above or below the hall or the world arena, and a tap lands on what
// is drawn under it; on 3:2, 4:3 and 16:9 screens the match pages and the hall's top bar fill the
// screen edge to edge, and the loading cover's tip stays inside its place.

#include "E2ESupport.h"
#include "GameServerPeer.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ScreenShapeE2ETestCases {

namespace {

using testpeers::GameServerPeer;

// Pixels of pure black (the cleared screen) in the rows y0 to y1 of the whole width.
size_t BlackPixels(const e2e::Png& png, uint32_t y0, uint32_t y1) {
    return e2e::PixelsNear(png, e2e::Rgb{0, 0, 0}, 0, y0, png.width, y1, 0);
}

TEST(ScreenShapeE2ETest, TheHallAndTheWorldArenaReachTheBottomOfATabletScreen) {
    GameServerPeer peer;
    peer.UseDemoAccount();
    peer.SetLoginDays(0);
    peer.SetNotices({});
    ASSERT_TRUE(peer.StartThread());
    testsupport::TempDir dir;
    e2e::WriteTutorialDone(dir);
    const std::string shots = dir.Path() + "/";
    const std::vector<e2e::HoldRelease> holds = e2e::HallHolds(dir, peer);
    const std::string script = dir.Write("script.txt", e2e::WithHolds("400 screenshot " + shots +
                                                           "hall.png\n"
                                                           "410 click 850 665\n"
                                                           "430 key Escape\n"
                                                           "440 click PVP_Button\n"
                                                           "500 click Btn_Back\n"
                                                           "560 click Btn_WorldClassic\n"
                                                           "650 screenshot " +
                                                           shots + "arena.png\n", holds));
    std::vector<std::string> args = e2e::OnlineRunArgs(peer.Port(), 660, dir.Path() + "/events.txt", script);
    args.push_back("--device-class");
    args.push_back("3");
    const e2e::RunResult run = e2e::RunReleasing(dir, e2e::With(args), {"HALVORN_AUTO_RUN=0", "TZ=UTC"}, holds);
    peer.Stop();
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* shot : {"hall", "arena"}) {
        SCOPED_TRACE(shot);
        const e2e::Png png = e2e::ReadPng(shots + shot + ".png");
        ASSERT_TRUE(png.ok) << run.err;
        ASSERT_EQ(png.width, 1024u);
        ASSERT_EQ(png.height, 768u);
        // The design area takes rows 43 to 726; above and below it the page's backdrop, not the
        // cleared screen.
        EXPECT_EQ(BlackPixels(png, 0, 43), 0u);
        EXPECT_EQ(BlackPixels(png, 726, 768), 0u);
        EXPECT_FALSE(e2e::AllBlack(png));
    }
    // The hall's classic start button (20..170 x 540..615 on the design screen) scaled by 16/15 and
    // moved down by the margin: coral at its left end, sky above it where it would start unmoved.
    const e2e::Png hall = e2e::ReadPng(shots + "hall.png");
    ASSERT_TRUE(hall.ok);
    e2e::ExpectSpots(hall, {{"the classic start button", 35, 640, e2e::kCoral}}, "hall");
    EXPECT_FALSE(e2e::Near(e2e::PixelAt(hall, 35, 605), e2e::kCoral, 16)) << "the hall was not moved down";
    // The tap on the Options button where it is drawn opened the options page.
    const std::vector<e2e::TraceLine> trace = e2e::ParseTrace(dir.Read("events.txt"));
    EXPECT_EQ(std::count_if(trace.begin(), trace.end(),
                            [](const e2e::TraceLine& line) {
                                return line.event == "10/40" && line.receiver == "OptionUI" && line.frame >= 410 &&
                                       line.frame < 430;
                            }),
              1)
        << run.err;
}

struct ShapeCase {
    const char* name;
    int deviceClass;
    uint32_t width;
    uint32_t height;
};

// Screenshots taken along a world match played whole (the world match road's script), named
// NAME.png in the directory, at the screen class.
e2e::RunResult PlayAWorldMatch(const testsupport::TempDir& dir, int deviceClass,
                               const std::vector<std::pair<int, std::string>>& shots) {
    GameServerPeer peer;
    peer.UseDemoAccount();
    peer.SetNotices({});
    peer.SetMatchStatusWalk(testpeers::GameServerPeerWorldMatch::WalkTo(
        testpeers::GameServerPeerWorldMatch::CountedStep()));
    // The revive offer counts down: with the demo's no-countdown switch it would wait for a tap.
    testpeers::PeerConfigSet config = testpeers::GameServerPeerConfig::DemoSet();
    config.common.value14 = 0;
    peer.SetConfig(config);
    if (!peer.StartThread()) {
        ADD_FAILURE() << "the game-server peer did not start";
        return {};
    }
    e2e::WriteTutorialDone(dir);
    std::vector<std::pair<int, std::string>> lines = {
        {300, "click btn_close"},        {440, "click PVP_Button"}, {500, "click Btn_Back"},
        {560, "click Btn_WorldClassic"}, {660, "click Btn_enter_1"}, {780, "click StartButton"},
        {1250, "end-run"},               {1260, "end-run"},         {1270, "end-run"},
        {1956, "click ReturnBtn"}};
    lines.insert(lines.end(), shots.begin(), shots.end());
    std::stable_sort(lines.begin(), lines.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // The match's pages wait for the peer's answers: the run holds as the world match road's does.
    std::vector<e2e::HoldRelease> holds = e2e::HallHolds(dir, peer);
    const std::vector<e2e::HoldRelease> match = {
        e2e::AnsweredHold(dir, "applied", 888, peer, {{530, 1}}), e2e::AnsweredHold(dir, "ready", 890, peer, {{532, 1}}),
        e2e::AnsweredHold(dir, "ended", 1975, peer, {{532, 2}}), e2e::AnsweredHold(dir, "ended2", 2200, peer, {{532, 3}}),
        e2e::AnsweredHold(dir, "settled", 2400, peer, {{532, 4}})};
    for (const e2e::HoldRelease& hold : match) {
        if (hold.frame < lines.back().first) {
            holds.push_back(hold);
        }
    }
    const std::string script = dir.Write("script.txt", e2e::WithHolds(e2e::ShotScript(dir, lines), holds));
    std::vector<std::string> args =
        e2e::OnlineRunArgs(peer.Port(), lines.back().first + 10, dir.Path() + "/events.txt", script);
    args.push_back("--device-class");
    args.push_back(std::to_string(deviceClass));
    e2e::RunResult run = e2e::RunReleasing(dir, e2e::With(args),
                                           {"HALVORN_AUTO_RUN=0", "HALVORN_LOCATION=error", "TZ=UTC"}, holds);
    peer.Stop();
    return run;
}

// The match mode page, the world arena and the match start, waiting and result pages fill the
// screen with their own backdrop, edge to edge:
// no cream rim round the screen (a bordered panel stretched over it drew one), and the design
// area's strip of another shape shows the same backdrop as the middle.
TEST(ScreenShapeE2ETest, TheMatchPagesFillTheScreenWithoutARim) {
    const ShapeCase cases[] = {{"3:2", 2, 960, 640}, {"16:9", 5, 1136, 640}, {"4:3", 3, 1024, 768}};
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        const e2e::RunResult run =
            PlayAWorldMatch(dir, c.deviceClass,
                            {{420, "shot hall"}, {540, "shot mode"}, {640, "shot arena"}, {920, "shot start"},
                             {2040, "shot waiting"}, {2456, "shot result"}});
        ASSERT_EQ(run.status, 0) << run.err;
        for (const char* page : {"mode", "arena", "start", "waiting", "result"}) {
            SCOPED_TRACE(page);
            const e2e::Png png = e2e::ReadPng(e2e::ShotPath(dir, page));
            ASSERT_TRUE(png.ok) << run.err;
            ASSERT_EQ(png.width, c.width);
            ASSERT_EQ(png.height, c.height);
            const uint32_t w = png.width;
            const uint32_t h = png.height;
            // The outer 4 pixels of each side, away from the corners' controls.
            EXPECT_EQ(e2e::PixelsNear(png, e2e::kCream, 0, 200, 4, 440, 24), 0u) << "left edge";
            EXPECT_EQ(e2e::PixelsNear(png, e2e::kCream, w - 4, 200, w, 440, 24), 0u) << "right edge";
            EXPECT_EQ(e2e::PixelsNear(png, e2e::kCream, 0, h - 4, w, h, 24), 0u) << "bottom edge";
            // The backdrop beside the design area is the one in it.
            e2e::ExpectSpots(png, {{"the backdrop at the left edge", 1, 320, e2e::kNight},
                                   {"the backdrop at the right edge", w - 2, 320, e2e::kNight}},
                             page);
        }
        // The hall's top bar reaches both sides of the screen and its top, where the design area
        // leaves a margin: its night strip, not the hall's sky, at the corners and above the Home.
        const e2e::Png hall = e2e::ReadPng(e2e::ShotPath(dir, "hall"));
        ASSERT_TRUE(hall.ok) << run.err;
        e2e::ExpectSpots(hall,
                         {{"the bar at the left end", 4, 30, e2e::kNight},
                          {"the bar at the right end", hall.width - 4, 30, e2e::kNight},
                          {"the bar above the Home button", 60, 4, e2e::kNight}},
                         "hall");
    }
}

// The loading cover's tip, white on black along the bottom, stays inside its place between the
// screen's left edge and the caption, and above the screen's last rows: a tip wider than that is
// drawn smaller, not cut at the edge and written over the caption.
TEST(ScreenShapeE2ETest, TheLoadingTipFitsBetweenTheScreenEdgeAndTheCaption) {
    const ShapeCase cases[] = {{"3:2", 2, 960, 640}, {"4:3", 3, 1024, 768}, {"16:9", 5, 1136, 640}};
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameServerPeer peer;
        peer.UseDemoAccount();
        peer.SetNotices({});
        ASSERT_TRUE(peer.StartThread());
        testsupport::TempDir dir;
        e2e::WriteTutorialDone(dir);
        // The cover shows for a few frames while the main menu's world is built after the login.
        std::vector<std::pair<int, std::string>> lines;
        for (int frame = 190; frame <= 230; frame += 2) {
            lines.push_back({frame, "shot f" + std::to_string(frame)});
        }
        const std::string script = dir.Write("script.txt", e2e::ShotScript(dir, lines));
        std::vector<std::string> args = e2e::OnlineRunArgs(peer.Port(), 232, dir.Path() + "/events.txt", script);
        args.push_back("--device-class");
        args.push_back(std::to_string(c.deviceClass));
        const e2e::RunResult run = e2e::RunHalvorn(dir, e2e::With(args), {"HALVORN_AUTO_RUN=0", "TZ=UTC"});
        peer.Stop();
        ASSERT_EQ(run.status, 0) << run.err;
        // The tip's place: from x 2 to the caption at the integer part of W - 10 - 0.18 W, 4 pixels
        // short of it, in the bottom rows.
        const uint32_t caption = static_cast<uint32_t>(c.width - 10.0f - 0.18f * c.width);
        const e2e::Rgb white{0xFF, 0xFF, 0xFF};
        int covers = 0;
        for (const auto& [frame, shot] : lines) {
            const e2e::Png png = e2e::ReadPng(e2e::ShotPath(dir, shot.substr(5)));
            ASSERT_TRUE(png.ok) << run.err;
            // A frame of the cover: black over most of the screen, the tip's white along the bottom.
            const uint32_t top = c.height - 60;
            if (e2e::PixelsNear(png, e2e::Rgb{0, 0, 0}, 0, 0, c.width, top, 0) < c.width * top * 9 / 10 ||
                e2e::PixelsNear(png, white, 0, top, caption, c.height, 60) < 200) {
                continue;
            }
            ++covers;
            SCOPED_TRACE(shot);
            EXPECT_EQ(e2e::PixelsNear(png, white, 0, top, 2, c.height, 60), 0u) << "cut at the screen's left edge";
            EXPECT_EQ(e2e::PixelsNear(png, white, caption - 2, top, caption + 2, c.height, 60), 0u)
                << "run up to the caption";
            // The line's descenders stay clear of the screen's last rows.
            EXPECT_EQ(e2e::PixelsNear(png, white, 0, c.height - 3, caption, c.height, 60), 0u)
                << "written down to the screen's foot";
        }
        EXPECT_GT(covers, 0) << "no frame showed the loading cover with its tip\n" << run.err;
    }
}

} // namespace

} // namespace ScreenShapeE2ETestCases
