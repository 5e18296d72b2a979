// Whole-program tests of the role skills: seeded, fixed-step runs with --role, each showing its
// role's skill in the event trace or on the screen. On seed 1 the runner runs in by frame 402
// and, untapped, dies around frame 878.

#include "E2ESupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace RoleSkillsE2ETestCases {

namespace {

using e2e::TraceLine;

struct RoleRun {
    e2e::RunResult run;
    std::vector<TraceLine> trace;
};

// A headless run of the role for the frames, with the script's lines (without a final quit).
RoleRun RunRole(testsupport::TempDir& dir, const std::string& name, int role, int frames,
                const std::string& script) {
    std::vector<std::string> args = {"--headless",
                                     "--fixed-step",
                                     "16",
                                     "--seed",
                                     "1",
                                     "--role",
                                     std::to_string(role),
                                     "--frames",
                                     std::to_string(frames),
                                     "--trace-events",
                                     dir.Path() + "/" + name + "-events.txt"};
    if (!script.empty()) {
        args.push_back("--script");
        args.push_back(dir.Write(name + ".txt", script));
    }
    RoleRun out;
    out.run = e2e::RunHalvorn(dir, e2e::With(args));
    out.trace = e2e::ParseTrace(dir.Read(name + "-events.txt"));
    return out;
}

// The frames at which the event reached the receiver, in order.
std::vector<int> Frames(const RoleRun& run, const std::string& event, const std::string& receiver) {
    return e2e::Frames(run.trace, event, receiver);
}

// The first frame at or after from at which the event reached the receiver; -1 for none.
int FirstFrom(const RoleRun& run, const std::string& event, const std::string& receiver, int from) {
    for (int frame : Frames(run, event, receiver)) {
        if (frame >= from) {
            return frame;
        }
    }
    return -1;
}

TEST(RoleSkillsE2ETest, FlamesReportsItsChargeAndRushesOnATwoFingerPress) {
    testsupport::TempDir dir;
    // A jump, then a second finger on the slide half: the rush. The same again at 643, while the
    // skill charges: a jump and a slide touch only.
    const RoleRun run = RunRole(dir, "flames", 4, 763,
                                "463 touch-down 1 760 300\n"
                                "469 touch-down 2 200 300\n"
                                "473 touch-up 2 200 300\n"
                                "475 touch-up 1 760 300\n"
                                "643 touch-down 3 760 300\n"
                                "647 touch-down 4 200 300\n"
                                "649 touch-up 4 200 300\n"
                                "651 touch-up 3 760 300\n");
    ASSERT_EQ(run.run.status, 0) << run.run.err;
    // The charge reaches the running display every 0.1 s of AI time (every 7 steps of 16 ms), and
    // once more when the rush is used (frame 469).
    std::vector<int> reports = Frames(run, "9/395", "SceneMenu");
    ASSERT_EQ(std::count(reports.begin(), reports.end(), 469), 1);
    reports.erase(std::find(reports.begin(), reports.end(), 469));
    ASSERT_GE(reports.size(), 60u);
    EXPECT_LT(reports.front(), 402) << "reported from the run's start";
    for (size_t i = 1; i < reports.size(); ++i) {
        const int gap = reports[i] - reports[i - 1];
        EXPECT_TRUE(gap == 6 || gap == 7) << "reports at " << reports[i - 1] << " and " << reports[i];
    }
    // The rush: a sprint that cruises (10/146) after the second finger and ends (10/147) about
    // two seconds later, the rush time of the role's first level.
    const int cruise = FirstFrom(run, "10/146", "FlamesPlayer", 469);
    ASSERT_GE(cruise, 469);
    EXPECT_LT(cruise, 493);
    const int end = FirstFrom(run, "10/147", "FlamesPlayer", cruise);
    ASSERT_GT(end, cruise);
    EXPECT_NEAR(end - cruise, 125, 8);
    // The second two-finger press comes while the skill charges: no sprint.
    EXPECT_EQ(FirstFrom(run, "10/146", "FlamesPlayer", 643), -1);
}

TEST(RoleSkillsE2ETest, TheGliderGlidesWhileTheThirdPressIsHeld) {
    testsupport::TempDir dir;
    // A jump and the air jump; the third press glides while it is held. The screenshot at frame
    // 583 finds the held glider still high up and the tapped one back on the ground.
    const std::string presses = "463 touch-down 1 760 300\n"
                                "466 touch-up 1 760 300\n"
                                "483 touch-down 2 760 300\n"
                                "486 touch-up 2 760 300\n"
                                "503 touch-down 3 760 300\n";
    const std::string held = dir.Path() + "/held.png";
    const std::string tapped = dir.Path() + "/tapped.png";
    const RoleRun glide =
        RunRole(dir, "held", 2, 588, presses + "583 screenshot " + held + "\n603 touch-up 3 760 300\n");
    ASSERT_EQ(glide.run.status, 0) << glide.run.err;
    const RoleRun tap =
        RunRole(dir, "tapped", 2, 588, presses + "506 touch-up 3 760 300\n583 screenshot " + tapped + "\n");
    ASSERT_EQ(tap.run.status, 0) << tap.run.err;
    // The third press is taken by the runner (10/336) but is no jump: two jumps (10/154) only.
    for (const RoleRun* run : {&glide, &tap}) {
        EXPECT_EQ(FirstFrom(*run, "10/336", "SceneMenu", 503), 503);
        EXPECT_EQ(Frames(*run, "10/154", "GliderPlayer"), (std::vector<int>{463, 483}));
    }
    // The glider's teal figure: counted in the runner's column above and below mid-height.
    const e2e::Rgb teal{0x1B, 0x99, 0x8B};
    auto figure = [&](const std::string& path, bool upper) {
        const e2e::Png png = e2e::ReadPng(path);
        EXPECT_TRUE(png.ok) << path;
        size_t n = 0;
        if (!png.ok) {
            return n;
        }
        const uint32_t from = upper ? 0 : png.height / 2;
        const uint32_t to = upper ? png.height / 2 : png.height * 80 / 100;
        for (uint32_t y = from; y < to; ++y) {
            for (uint32_t x = png.width / 10; x < png.width * 3 / 10; ++x) {
                n += e2e::Near(e2e::PixelAt(png, x, y), teal, 12) ? 1 : 0;
            }
        }
        return n;
    };
    EXPECT_GE(figure(held, true), 300u);
    EXPECT_LT(figure(held, false), 50u);
    EXPECT_GE(figure(tapped, false), 300u);
    EXPECT_LT(figure(tapped, true), 50u);
}

TEST(RoleSkillsE2ETest, TheAdjudicatorRisesOnceAndItsNextDeathEndsTheRun) {
    testsupport::TempDir dir;
    // Untapped: the first death is judged (one judgement at the role's first level), the second is
    // the run controller's.
    const RoleRun run = RunRole(dir, "judge", 7, 1693, "");
    ASSERT_EQ(run.run.status, 0) << run.run.err;
    const std::vector<int> deaths = Frames(run, "5/107", "Game");
    ASSERT_GE(deaths.size(), 2u);
    const std::vector<int> over = Frames(run, "5/173", "Game");
    ASSERT_FALSE(over.empty());
    EXPECT_GT(over.front(), deaths[1]) << "the first death never reaches the run controller";
    // Between the two deaths: the judgement's icon (9/394: none left) and the run's AI resumed.
    const int icon = FirstFrom(run, "9/394", "SceneMenu", deaths[0]);
    ASSERT_GT(icon, deaths[0]);
    EXPECT_LT(icon, deaths[1]);
    const int resumed = FirstFrom(run, "5/108", "Game", deaths[0]);
    ASSERT_GT(resumed, icon);
    EXPECT_LT(resumed, deaths[1]);
    // The risen runner sprints (a revive sprint) before it runs on.
    const int sprint = FirstFrom(run, "10/146", "AdjudicatorPlayer", resumed);
    EXPECT_GT(sprint, resumed);
    EXPECT_LT(sprint, deaths[1]);
    EXPECT_EQ(e2e::CountLines(run.run.err, "GameAIComp: the runner died (cause "), 1u) << run.run.err;
}

TEST(RoleSkillsE2ETest, TheBothActerSwitchesOnTheGroundAtOnceAndInTheAirAtLanding) {
    testsupport::TempDir dir;
    // The skill icon of the running display (bottom right) on the ground; then a jump and the
    // icon again while in the air.
    const RoleRun run = RunRole(dir, "both", 9, 603,
                                "463 touch-down 1 900 505\n"
                                "466 touch-up 1 900 505\n"
                                "483 touch-down 2 760 300\n"
                                "486 touch-up 2 760 300\n"
                                "489 touch-down 3 900 505\n"
                                "492 touch-up 3 900 505\n");
    ASSERT_EQ(run.run.status, 0) << run.run.err;
    const std::vector<int> icons = Frames(run, "9/394", "SceneMenu");
    // The form's icon when the run's characters are set up, then one per switch.
    ASSERT_EQ(icons.size(), 3u);
    EXPECT_LT(icons[0], 402);
    // The skill box takes the touch as it goes down.
    const std::vector<int> presses = Frames(run, "5/397", "BothActerPlayer");
    ASSERT_EQ(presses, (std::vector<int>{463, 489}));
    EXPECT_EQ(icons[1], 463) << "on the ground the form changes at once";
    EXPECT_GT(icons[2], 489) << "in the air it waits for the landing";
    EXPECT_LT(icons[2], 583);
}

} // namespace

} // namespace RoleSkillsE2ETestCases
