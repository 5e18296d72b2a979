// Whole-program test of the demo stage: the demo scene's frame nodes, logic cells and running
// actor, and the looping trail effect, show in screenshots of the headless game.

#include "E2ESupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace DemoStageTestCases {

namespace {

using e2e::kCoral;
using e2e::kSun;
using e2e::Near;
using e2e::Rgb;

// The logic cell of kind 1 (half green on black).
constexpr Rgb kLogicGreen{0, 127, 0};

Rgb At(const e2e::Png& png, uint32_t x, uint32_t y) {
    return e2e::PixelAt(png, x, y);
}

// A search window, clipped to the picture.
struct Window {
    int x0, y0, x1, y1;
};

// How many pixels of the window match the colour, and the leftmost column holding at least
// `column` of them (-1: none), so that a few stray sparks do not count as the body.
struct Found {
    int count = 0;
    int left = -1;
};

Found Search(const e2e::Png& png, Window w, const Rgb& color, int column = 1) {
    Found found;
    for (int x = std::max(w.x0, 0); x < std::min(w.x1, static_cast<int>(png.width)); ++x) {
        int inColumn = 0;
        for (int y = std::max(w.y0, 0); y < std::min(w.y1, static_cast<int>(png.height)); ++y) {
            inColumn += Near(At(png, x, y), color) ? 1 : 0;
        }
        found.count += inColumn;
        if (found.left < 0 && inColumn >= column) {
            found.left = x;
        }
    }
    return found;
}

// Pixels of a red-orange hue at any brightness: the trail's puffs fade out over black.
int Reddish(const e2e::Png& png, Window w) {
    int count = 0;
    for (int y = std::max(w.y0, 0); y < std::min(w.y1, static_cast<int>(png.height)); ++y) {
        for (int x = std::max(w.x0, 0); x < std::min(w.x1, static_cast<int>(png.width)); ++x) {
            const Rgb c = At(png, x, y);
            count += (c.r >= 40 && c.r > 2 * c.g && c.g >= c.b) ? 1 : 0;
        }
    }
    return count;
}

// Where the demo scene puts things (Scene/Demo.npScene) and where the trail plays (DemoStage).
constexpr Window kRunnerArea{100, 400, 420, 540}; // the runner goes forward and back from x 160
constexpr Window kCoinArea{780, 380, 880, 480};   // the coin standing at (800, 400)
constexpr Window kBannerArea{350, 110, 560, 260}; // the flag banner at (360, 120)
constexpr Window kLogicCell{86, 40, 106, 56};     // the middle of the kind-1 cell at (64, 32)
constexpr Window kTrailArea{620, 100, 820, 300};  // around the trail emitter at (720, 200)

TEST(DemoStageTest, SceneActorAndEffectShowAndMove) {
    testsupport::TempDir dir;
    const std::string first = dir.Path() + "/first.png";
    const std::string second = dir.Path() + "/second.png";
    const std::string third = dir.Path() + "/third.png";
    // Frames of 16 ms; the runner's lead layer covers 96 pixels in 30 frames, then comes back.
    const std::string script =
        "6 screenshot " + first + "\n21 screenshot " + second + "\n36 screenshot " + third + "\n37 quit\n";
    const std::string scriptPath = dir.Write("script.txt", script);
    e2e::RunResult run = e2e::RunHalvorn(dir,
                                         e2e::With({"--headless", "--fixed-step", "16", "--seed", "1",
                                                    "--frames", "60", "--script", scriptPath}),
                                         {e2e::kDemoStageEnv});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("DemoStage:"), std::string::npos) << "a demo file did not load:\n" << run.err;

    const e2e::Png shots[] = {e2e::ReadPng(first), e2e::ReadPng(second), e2e::ReadPng(third)};
    int runnerLeft[3] = {0, 0, 0};
    int trailPixels = 0;
    for (int i = 0; i < 3; ++i) {
        const e2e::Png& png = shots[i];
        ASSERT_TRUE(png.ok) << i;
        EXPECT_GT(Search(png, kCoinArea, kSun).count, 500) << "coin missing in shot " << i;
        EXPECT_GT(Search(png, kBannerArea, kCoral).count, 1000) << "banner missing in shot " << i;
        EXPECT_EQ(Search(png, kLogicCell, kLogicGreen).count,
                  (kLogicCell.x1 - kLogicCell.x0) * (kLogicCell.y1 - kLogicCell.y0))
            << "logic cell missing in shot " << i;
        const Found runner = Search(png, kRunnerArea, kSun, 16);
        EXPECT_GT(runner.count, 500) << "runner missing in shot " << i;
        runnerLeft[i] = runner.left;
        trailPixels += Reddish(png, kTrailArea);
    }
    // Forward between the first two shots, and on or back again by the third.
    EXPECT_GE(runnerLeft[1] - runnerLeft[0], 20) << runnerLeft[0] << " -> " << runnerLeft[1];
    EXPECT_NE(runnerLeft[2], runnerLeft[1]);
    EXPECT_GT(trailPixels, 0) << "no particle near the trail emitter";
}

} // namespace

} // namespace DemoStageTestCases
