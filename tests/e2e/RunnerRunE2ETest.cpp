// Whole-program test of the runner's run: a seeded, fixed-step run driven by scripted taps. The
// runner is drawn at its place on the screen, jumps on taps in the jump half, collects stars and
// dies; two runs of the same script deliver the same events.

#include "E2ESupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace RunnerRunE2ETestCases {

namespace {

// The trace lines of one event ("10/155"), whatever frame and receiver.
size_t TraceLines(const std::string& trace, const std::string& event) {
    return e2e::CountLines(trace, " " + event + " ");
}

struct Outcome {
    e2e::RunResult run;
    std::string trace;
};

// The tap at frame 460 (the right half of the screen, the jump side of the stock configuration)
// jumps, and the runner, tapped no more, dies further on. The run world is built at frame 249; the
// intro's comic and crossing character have played and the runner has run in by frame 402; the
// screenshot is taken once the runner has drifted to its screen x and landed.
Outcome RunScripted(testsupport::TempDir& dir, const std::string& name, const std::string& shot) {
    const std::string script = dir.Write(name + ".txt", "460 touch-down 7 760 300\n"
                                                        "463 touch-up 7 760 300\n"
                                                        "546 screenshot " + shot + "\n"
                                                        "1043 quit\n");
    const std::string trace = dir.Path() + "/" + name + "-events.txt";
    Outcome out;
    out.run = e2e::RunHalvorn(dir, e2e::With({"--headless", "--fixed-step", "16", "--seed", "1", "--script",
                                              script, "--trace-events", trace}));
    out.trace = dir.Read(name + "-events.txt");
    return out;
}

TEST(RunnerRunE2ETest, TheRunnerJumpsCollectsStarsDiesAndTheRunRepeatsExactly) {
    testsupport::TempDir dir;
    const std::string shot = dir.Path() + "/runner.png";
    const Outcome first = RunScripted(dir, "first", shot);
    ASSERT_EQ(first.run.status, 0) << first.run.err;
    EXPECT_EQ(e2e::CountLines(first.run.err, "GameAIComp: a run starts at speed 700"), 1u) << first.run.err;

    // The tap reaches the runner's AI as a jump (the surround effect of a jump, 10/154).
    EXPECT_GT(TraceLines(first.trace, "10/154"), 0u);
    // Stars are collected (10/155 for every star taken).
    EXPECT_GE(TraceLines(first.trace, "10/155"), 20u);
    // The runner dies: the AIs pause (5/107) and, once the death effect has played, the run
    // controller hears of it (5/173), tells why and, on a first death, asks the in-run item
    // whether it can save the runner (5/176) before the revive offer.
    EXPECT_NE(first.trace.find(" 5/107 Game\n"), std::string::npos);
    const size_t hurtOver = first.trace.find(" 5/173 Game\n");
    ASSERT_NE(hurtOver, std::string::npos);
    EXPECT_NE(first.trace.find(" 5/176 Game\n", hurtOver), std::string::npos);
    EXPECT_EQ(e2e::CountLines(first.run.err, "GameAIComp: the runner died (cause "), 1u) << first.run.err;

    // The runner stands at its screen x (a fifth of the width): the figure's night colour in its
    // column, above the ground.
    const e2e::Png png = e2e::ReadPng(shot);
    ASSERT_TRUE(png.ok);
    const uint32_t x0 = png.width * 204 / 1000;
    size_t figure = 0;
    for (uint32_t y = png.height / 2; y < png.height * 80 / 100; ++y) {
        for (uint32_t x = x0 - 24; x <= x0 + 24; ++x) {
            figure += e2e::Near(e2e::PixelAt(png, x, y), e2e::kNight, 12) ? 1 : 0;
        }
    }
    EXPECT_GE(figure, 200u) << "the runner's figure at x " << x0;
    size_t elsewhere = 0;
    for (uint32_t y = png.height / 2; y < png.height * 80 / 100; ++y) {
        for (uint32_t x = png.width * 70 / 100; x < png.width * 70 / 100 + 49; ++x) {
            elsewhere += e2e::Near(e2e::PixelAt(png, x, y), e2e::kNight, 12) ? 1 : 0;
        }
    }
    EXPECT_LT(elsewhere, figure / 4);

    // The same seed, step and script give the same events.
    const Outcome second = RunScripted(dir, "second", dir.Path() + "/again.png");
    ASSERT_EQ(second.run.status, 0) << second.run.err;
    EXPECT_EQ(first.trace, second.trace);
}

} // namespace

} // namespace RunnerRunE2ETestCases
