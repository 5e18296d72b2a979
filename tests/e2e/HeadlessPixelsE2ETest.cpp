// Whole-program tests: a headless run fills the pixels only of the frames something reads back, and
// every picture it writes is the one a run that draws every frame writes.

#include "E2ESupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace HeadlessPixelsE2ETestCases {

namespace {

using e2e::Png;
using e2e::ReadPng;
using e2e::RunResult;

// The loop steps of each run, and the script's shots: on the logo, on the login page, in the run and
// while the game is away in the background (its last frame drawn long before the shot).
constexpr int kFrames = 900;
const std::vector<std::pair<int, std::string>> kLines = {
    {40, "shot logo"},   {300, "shot login"},   {620, "shot run"},
    {700, "resign-active"}, {760, "shot away"}, {780, "become-active"},
};

struct PixelsRun {
    RunResult result;
    std::vector<Png> shots; // the script's, in order, then the exit screenshot
    uint64_t drawnWithPixels = 0;
};

PixelsRun RunWithShots(bool everyFrame) {
    testsupport::TempDir dir;
    const std::string script = dir.Write("script.txt", e2e::ShotScript(dir, kLines));
    // The smallest screen: the run that draws every frame costs what its pixels cost.
    std::vector<std::string> args = {"--headless", "--device-class", "1", "--fixed-step", "16", "--seed", "3", "--frames",
                                     std::to_string(kFrames), "--script", script, "--screenshot",
                                     dir.Path() + "/exit.png"};
    if (everyFrame) {
        args.emplace_back("--draw-every-frame");
    }
    PixelsRun run;
    run.result = e2e::RunHalvorn(dir, e2e::With(args));
    for (const char* name : {"logo", "login", "run", "away"}) {
        run.shots.push_back(ReadPng(e2e::ShotPath(dir, name)));
    }
    run.shots.push_back(ReadPng(dir.Path() + "/exit.png"));
    const size_t at = run.result.err.find(" frames presented, ");
    if (at != std::string::npos) {
        unsigned long long drawn = 0;
        if (std::sscanf(run.result.err.c_str() + at, " frames presented, %llu drawn with their pixels", &drawn) == 1) {
            run.drawnWithPixels = drawn;
        }
    }
    return run;
}

size_t DifferentSamples(const Png& a, const Png& b) {
    size_t different = 0;
    for (size_t i = 0; i < a.rgb.size() && i < b.rgb.size(); ++i) {
        different += a.rgb[i] != b.rgb[i] ? 1 : 0;
    }
    return different;
}

TEST(HeadlessPixelsE2ETest, EveryPictureIsTheOneADrawnRunWritesAndFewFramesFillTheirPixels) {
    const PixelsRun skipping = RunWithShots(false);
    const PixelsRun drawing = RunWithShots(true);
    ASSERT_EQ(skipping.result.status, 0) << skipping.result.err;
    ASSERT_EQ(drawing.result.status, 0) << drawing.result.err;
    const char* names[] = {"logo", "login", "run", "away", "exit"};
    for (size_t i = 0; i < skipping.shots.size(); ++i) {
        SCOPED_TRACE(names[i]);
        ASSERT_TRUE(skipping.shots[i].ok);
        ASSERT_TRUE(drawing.shots[i].ok);
        EXPECT_FALSE(e2e::AllBlack(skipping.shots[i]));
        ASSERT_EQ(skipping.shots[i].rgb.size(), drawing.shots[i].rgb.size());
        EXPECT_EQ(DifferentSamples(skipping.shots[i], drawing.shots[i]), 0u);
    }
    // The first frame, a few steps before each of the three shots taken while the game draws, and
    // the last steps before the end; the shot taken away draws the game once more.
    EXPECT_GT(skipping.drawnWithPixels, 4u) << skipping.result.err;
    EXPECT_LT(skipping.drawnWithPixels, 40u) << skipping.result.err;
    EXPECT_EQ(e2e::CountLines(skipping.result.err, "drawn again for a screenshot"), 1u) << skipping.result.err;
    // Drawing every frame, every frame presented has its pixels, and nothing is drawn again.
    const size_t presented = drawing.result.err.find(" frames presented, ");
    ASSERT_NE(presented, std::string::npos) << drawing.result.err;
    EXPECT_GT(drawing.drawnWithPixels, 300u) << drawing.result.err;
    EXPECT_EQ(e2e::CountLines(drawing.result.err, "drawn again"), 0u) << drawing.result.err;
}

} // namespace

} // namespace HeadlessPixelsE2ETestCases
