// Whole-program test of the demo world entity: built from its template with a visual, a transform,
// a physics body and a sound component, it is drawn on the visual manager's camera layer and moves
// on the screen as the demo stage sways the camera, while the scene's fixed coin stays put; its
// animation's steps sound through the sound tables, and a pooled light flash bursts from it.

#include "E2ESupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace WorldEntityE2ETestCases {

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

// The pixels of the window that are not black (the demo's ground is black).
int Lit(const e2e::Png& png, int x0, int y0, int x1, int y1) {
    int lit = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, static_cast<int>(png.height)); ++y) {
        for (int x = std::max(x0, 0); x < std::min(x1, static_cast<int>(png.width)); ++x) {
            const e2e::Rgb p = e2e::PixelAt(png, static_cast<uint32_t>(x), static_cast<uint32_t>(y));
            lit += std::max({p.r, p.g, p.b}) > 60 ? 1 : 0;
        }
    }
    return lit;
}

TEST(WorldEntityE2ETest, TheWorldEntityMovesWithTheCameraSoundsItsStepsAndFlashes) {
    testsupport::TempDir dir;
    const std::string first = dir.Path() + "/first.png";
    const std::string second = dir.Path() + "/second.png";
    const std::string flash = dir.Path() + "/flash.png";
    // Frames of 16 ms: the camera is near its middle at frame 10 and near its far side at 70; the
    // first flash starts 1.5 s after the stage loads and still spreads at 110.
    const std::string script =
        "10 screenshot " + first + "\n70 screenshot " + second + "\n110 screenshot " + flash + "\n116 quit\n";
    const std::string scriptPath = dir.Write("script.txt", script);
    // The seed fixes where the flash's glints fly.
    e2e::RunResult run = e2e::RunHalvorn(dir,
                                         e2e::With({"--headless", "--fixed-step", "16", "--seed", "7",
                                                    "--frames", "200", "--script", scriptPath}),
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

    // The flash bursts above the coin, over the highest point of its hop (316): that band stays
    // dark without it.
    const e2e::Png c = e2e::ReadPng(flash);
    ASSERT_TRUE(c.ok);
    const int walkerC = SunLeft(c, 440, 330, 700, 376);
    ASSERT_GE(walkerC, 0) << "world entity not drawn";
    EXPECT_EQ(Lit(b, walkerB - 20, 270, walkerB + 68, 316), 0);
    EXPECT_GE(Lit(c, walkerC - 20, 270, walkerC + 68, 316), 20);

    // The stage's closing line: sounds started by the steps (the effect manager's counter) and
    // flashes started. The animation marks a step every 0.36 s: five in the 1.86 s run.
    const size_t at = run.err.find("DemoWalker: ");
    ASSERT_NE(at, std::string::npos) << run.err;
    unsigned sounds = 0;
    unsigned flashes = 0;
    ASSERT_EQ(std::sscanf(run.err.c_str() + at, "DemoWalker: effect sounds started: %u, flashes started: %u",
                          &sounds, &flashes),
              2)
        << run.err;
    EXPECT_GE(sounds, 4u);
    EXPECT_LE(sounds, 6u);
    EXPECT_EQ(flashes, 1u);
}

} // namespace

} // namespace WorldEntityE2ETestCases
