// Whole-program tests of two roles' skills in seeded, fixed-step runs with --role: the Trainer
// (role 8) reports its skill's charge to the running display every tenth of a second and brings its
// creature, which flies behind its head; the Engineer (role 5) runs shelled and its aircraft drops
// fly stars 15 s, 15.5 s and 16 s into the run.

#include "E2ESupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace FollowerRolesE2ETestCases {

namespace {

using e2e::Count;
using e2e::FirstFrame;
using e2e::ParseTrace;
using e2e::TraceLine;

using e2e::Frames;

// Pixels near a colour in the box (x0, y0)-(x1, y1).
size_t PixelsNear(const e2e::Png& png, const e2e::Rgb& colour, uint32_t x0, uint32_t y0, uint32_t x1,
                  uint32_t y1) {
    return e2e::PixelsNear(png, colour, x0, y0, x1, y1, 12);
}

constexpr e2e::Rgb kGrass{0x9B, 0xC5, 0x3D};
constexpr e2e::Rgb kSky{0x5B, 0xC0, 0xEB};

// Seed 1, 16 ms steps: the run world and its runner are made at frame 249 and the runner is in place
// near frame 403. The Trainer, never tapped, dies near frame 878 (the AIs pause: 5/107).
TEST(FollowerRolesE2ETest, TheTrainerReportsItsChargeEveryTenthOfASecondAndBringsItsCreature) {
    testsupport::TempDir dir;
    const std::string shot = dir.Path() + "/trainer.png";
    const std::string script = dir.Write("trainer.txt", "543 screenshot " + shot +
                                                            "\n"
                                                            "1043 quit\n");
    const e2e::RunResult run =
        e2e::RunHalvorn(dir, e2e::With({"--headless", "--fixed-step", "16", "--seed", "1", "--role", "8",
                                        "--script", script, "--trace-events", dir.Path() + "/events.txt"}));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<TraceLine> trace = ParseTrace(dir.Read("events.txt"));
    const int made = FirstFrame(trace, "10/354", "TrainerPlayer");
    ASSERT_GT(made, 0) << "the Trainer runs";
    const int hurt = FirstFrame(trace, "5/107", "Game");
    ASSERT_GT(hurt, made);

    // 9/395 from the Trainer's start until it is hurt, one every 0.1 s: seven 16 ms steps.
    const std::vector<int> reports = Frames(trace, "9/395", "SceneMenu");
    ASSERT_GT(reports.size(), 50u);
    EXPECT_EQ(reports.front(), made);
    for (size_t i = 1; i < reports.size(); ++i) {
        ASSERT_EQ(reports[i] - reports[i - 1], 7) << "after the report of frame " << reports[i - 1];
    }
    EXPECT_LE(reports.back(), hurt);
    EXPECT_GT(reports.back(), hurt - 7);

    // The creature is in the run with the Trainer, and its first mood's hint is shown (9/73).
    EXPECT_EQ(Count(trace, "10/356", "ItemsCraft"), 1u);
    EXPECT_EQ(FirstFrame(trace, "9/73", "SceneMenu"), made);

    // The Trainer's grass-green figure stands at its screen x, a fifth of the width; its sky-blue
    // creature flies behind and above its head.
    const e2e::Png png = e2e::ReadPng(shot);
    ASSERT_TRUE(png.ok);
    const uint32_t x0 = png.width * 204 / 1000;
    const size_t figure =
        PixelsNear(png, kGrass, x0 - 30, png.height * 60 / 100, x0 + 30, png.height * 78 / 100);
    const size_t elsewhere =
        PixelsNear(png, kGrass, x0 + 400, png.height * 60 / 100, x0 + 460, png.height * 78 / 100);
    EXPECT_GE(figure, 300u);
    EXPECT_LT(elsewhere, figure / 4);
    const size_t creature =
        PixelsNear(png, kSky, x0 - 90, png.height * 48 / 100, x0 - 25, png.height * 62 / 100);
    const size_t nothing =
        PixelsNear(png, kSky, x0 + 400, png.height * 48 / 100, x0 + 465, png.height * 62 / 100);
    EXPECT_GE(creature, 300u);
    EXPECT_LT(nothing, creature / 4);
}

// The Engineer survives taps every 20 frames from frame 443 on (its shell takes a cloud near frame
// 457); it and its aircraft are made at frame 249, the drop clock runs from then, and each drop
// (10/410 to the course spawner) launches a fly star.
TEST(FollowerRolesE2ETest, TheEngineersAircraftDropsStarsAfterFifteenSecondsThenTwiceHalfASecondApart) {
    testsupport::TempDir dir;
    std::string script;
    for (int frame = 443; frame < 1283; frame += 20) {
        script += std::to_string(frame) + " touch-down 7 760 300\n" + std::to_string(frame + 3) +
                  " touch-up 7 760 300\n";
    }
    script += "1283 quit\n";
    const e2e::RunResult run = e2e::RunHalvorn(
        dir, e2e::With({"--headless", "--fixed-step", "16", "--seed", "1", "--role", "5", "--script",
                        dir.Write("engineer.txt", script), "--trace-events", dir.Path() + "/events.txt"}));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<TraceLine> trace = ParseTrace(dir.Read("events.txt"));
    const int made = FirstFrame(trace, "10/354", "EngineerPlayer");
    ASSERT_GT(made, 0) << "the Engineer runs";
    EXPECT_EQ(FirstFrame(trace, "10/354", "AirCraft"), made);
    EXPECT_EQ(FirstFrame(trace, "5/107", "Game"), -1) << "the Engineer is still running";

    // Shelled from the start, the Engineer meets a hazard: the shell's end is shown (9/59) and it
    // sprints on (the sprint's cruise, 10/146) instead of dying.
    const int shellBroken = FirstFrame(trace, "9/59", "SceneMenu");
    ASSERT_GT(shellBroken, made);
    const int cruise = FirstFrame(trace, "10/146", "Game");
    EXPECT_GT(cruise, shellBroken);
    EXPECT_LT(cruise, shellBroken + 30);

    // Its charge is shown from its first step, when the shell goes on, to the end of the run: one
    // report every 0.1 s, seven 16 ms steps, counted from the shell's own report.
    const std::vector<int> reports = Frames(trace, "9/395", "SceneMenu");
    ASSERT_GT(reports.size(), 100u);
    EXPECT_EQ(reports.front(), made + 1);
    for (size_t i = 2; i < reports.size(); ++i) {
        ASSERT_EQ(reports[i] - reports[i - 1], 7) << "after the report of frame " << reports[i - 1];
    }
    EXPECT_GT(reports.back(), 1283 - 7);

    // 15 s is 937.5 steps of 16 ms; half a second 31.25, counted in whole steps.
    const std::vector<int> drops = Frames(trace, "10/410", "SceneSpawner");
    ASSERT_EQ(drops.size(), 3u);
    EXPECT_EQ(drops[0] - made, 938);
    EXPECT_EQ(drops[1] - drops[0], 32);
    EXPECT_EQ(drops[2] - drops[1], 32);
    // Each drop launches a fly star, and none came before the first.
    const int firstStar = [&] {
        for (const TraceLine& line : trace) {
            if (line.receiver == "FlyStar") {
                return line.frame;
            }
        }
        return -1;
    }();
    EXPECT_EQ(firstStar, drops[0]);
}

} // namespace

} // namespace FollowerRolesE2ETestCases
