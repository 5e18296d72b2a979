// Whole-program test of the demo world entity: built from its template with a visual, a transform
// and a physics body, it is drawn on the visual manager's camera layer and moves on the screen as
// the demo stage sways the camera, while the scene's fixed coin stays put.

#include "E2ESupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// The leftmost column of the window holding at least 16 sun-coloured pixels; -1 when none does.
int SunLeft(const e2e::Png& png, int x0, int y0, int x1, int y1) {
    for (int x = x0; x < std::min(x1, static_cast<int>(png.width)); ++x) {
        int inColumn = 0;
        for (int y = y0; y < std::min(y1, static_cast<int>(png.height)); ++y) {
            inColumn +=
                e2e::Near(e2e::PixelAt(png, static_cast<uint32_t>(x), static_cast<uint32_t>(y)), e2e::kSun)
                    ? 1
                    : 0;
        }
        if (inColumn >= 16) {
            return x;
        }
    }
    return -1;
}

TEST(WorldEntityE2ETest, TheWorldEntityMovesWithTheCamera) {
    testsupport::TempDir dir;
    const std::string first = dir.Path() + "/first.png";
    const std::string second = dir.Path() + "/second.png";
    // Frames of 16 ms: the camera is near its middle at frame 10 and near its far side at 70.
    const std::string script = "10 screenshot " + first + "\n70 screenshot " + second + "\n71 quit\n";
    const std::string scriptPath = dir.Write("script.txt", script);
    e2e::RunResult run = e2e::RunHalvorn(
        dir, e2e::With({"--headless", "--fixed-step", "16", "--frames", "100", "--script", scriptPath}),
        {e2e::kDemoStageEnv});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("DemoStage:"), std::string::npos) << run.err;
    const e2e::Png a = e2e::ReadPng(first);
    const e2e::Png b = e2e::ReadPng(second);
    ASSERT_TRUE(a.ok && b.ok);
    // The entity stands at (540, 320) in the world; its coin covers 48 pixels from 8 in.
    const int walkerA = SunLeft(a, 440, 330, 700, 376);
    const int walkerB = SunLeft(b, 440, 330, 700, 376);
    ASSERT_GE(walkerA, 0) << "world entity not drawn";
    ASSERT_GE(walkerB, 0) << "world entity not drawn";
    EXPECT_GE(walkerA - walkerB, 30) << walkerA << " -> " << walkerB;
    // The scene's coin, drawn outside the visual manager, does not follow the camera.
    EXPECT_EQ(SunLeft(a, 760, 380, 900, 480), SunLeft(b, 760, 380, 900, 480));
}

} // namespace
