// Whole-program test of the camera-only run: past the logo and the main menu's stand-in the game
// builds the run world, whose camera scrolls at the first section's speed; the event trace shows
// the run start handed to the run controller, the distance the camera sends to the pages once per
// metre, and the first milestone.

#include "E2ESupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace CameraRunE2ETestCases {

namespace {

TEST(CameraRunE2ETest, TheRunWorldScrollsCountsMetresAndPassesTheFirstMilestone) {
    testsupport::TempDir dir;
    const std::string trace = dir.Path() + "/events.txt";
    const std::string shot = dir.Path() + "/run.png";
    // 16 ms frames: the logo stands 2.2 s, the debug login follows and the menu stands 1.5 s; the run
    // then passes 20 m within 2 s.
    const std::string script = dir.Write("script.txt", "603 screenshot " + shot + "\n643 quit\n");
    e2e::RunResult run = e2e::RunHalvorn(dir, e2e::With({"--headless", "--fixed-step", "16", "--seed", "3",
                                                         "--script", script, "--trace-events", trace}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(e2e::CountLines(run.err, "WorldLoader: world 8 loaded"), 1u) << run.err;
    EXPECT_EQ(e2e::CountLines(run.err, "GameAIComp: a run starts at speed 700"), 1u) << run.err;
    const std::string events = dir.Read("events.txt");
    EXPECT_NE(events.find(" 5/52 Game\n"), std::string::npos) << "the run start reaches the run controller";
    // Each completed metre reaches the running display's owner (at 700 px/s a 69 px metre takes
    // 6 frames; the run proper begins after the intro, near frame 403).
    EXPECT_GE(e2e::CountLines(events, " 9/82 SceneMenu\n"), 20u);
    EXPECT_NE(events.find(" 10/134 Camera\n"), std::string::npos);
    const e2e::Png png = e2e::ReadPng(shot);
    ASSERT_TRUE(png.ok);
    EXPECT_FALSE(e2e::AllBlack(png));
}

} // namespace

} // namespace CameraRunE2ETestCases
