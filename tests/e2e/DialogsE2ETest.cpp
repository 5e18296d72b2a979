// Whole-program test of the dialog service: an offline run whose revive finds too few crystals
// shows the lacking-currency box, which is drawn as its layout places it and answers its cancel
// button by declining the revive.

#include "E2ESupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace DialogsE2ETestCases {

namespace {

using e2e::Count;
using e2e::FirstFrame;
using e2e::ParseTrace;
using e2e::TraceLine;

// Seed 1 with 16 ms steps: the runner is in place near frame 360. The short-crystals answer of the
// revive (5/386) raises the box, which has faded in 10 frames later. The box lies at (200..760,
// 140..500) on the 960 x 640 screen: a night title band (top 64 rows), a cream body, the confirm
// button (316..444, 414..478, sun) and the cancel button (516..644, 414..478, night with a cream
// cross through its centre).
TEST(DialogsE2ETest, TheShortCrystalsBoxShowsItsButtonsAndCancelDeclinesTheRevive) {
    testsupport::TempDir dir;
    const std::string shot = dir.Path() + "/box.png";
    const std::string script = dir.Write("script.txt", "400 post 5/386\n"
                                                       "430 screenshot " +
                                                           shot +
                                                           "\n"
                                                           "440 touch-down 3 600 430\n"
                                                           "442 touch-up 3 600 430\n"
                                                           "470 quit\n");
    const std::string tracePath = dir.Path() + "/events.txt";
    const e2e::RunResult run =
        e2e::RunHalvorn(dir, e2e::With({"--headless", "--fixed-step", "16", "--seed", "1", "--script", script,
                                        "--trace-events", tracePath}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("PopupGUI: Not enough crystals."), std::string::npos) << run.err;

    const e2e::Png png = e2e::ReadPng(shot);
    ASSERT_TRUE(png.ok);
    struct Spot {
        const char* what;
        uint32_t x, y;
        e2e::Rgb colour;
    };
    const Spot spots[] = {
        {"title band", 230, 170, e2e::kNight},           {"body", 240, 260, e2e::kCream},
        {"body between buttons", 480, 446, e2e::kCream}, {"confirm plate", 326, 424, e2e::kSun},
        {"cancel plate", 526, 424, e2e::kNight},         {"cancel cross", 580, 446, e2e::kCream},
    };
    for (const Spot& s : spots) {
        const e2e::Rgb got = e2e::PixelAt(png, s.x, s.y);
        EXPECT_TRUE(e2e::Near(got, s.colour, 16)) << s.what << ": " << got.r << "," << got.g << "," << got.b;
    }
    // The translucent mask darkens the lit water below the box toward night.
    const e2e::Rgb water = e2e::PixelAt(png, 100, 600);
    EXPECT_LT(water.r + water.g + water.b, 3 * 160);

    // The cancel button declined the revive once, after the box had been raised.
    const std::vector<TraceLine> trace = ParseTrace(dir.Read("events.txt"));
    const int raised = FirstFrame(trace, "5/386", "Game");
    const int declined = FirstFrame(trace, "5/385", "Game");
    ASSERT_GT(raised, 0);
    EXPECT_GT(declined, raised);
    EXPECT_EQ(Count(trace, "5/385", "Game"), 1u);
}

} // namespace

} // namespace DialogsE2ETestCases
