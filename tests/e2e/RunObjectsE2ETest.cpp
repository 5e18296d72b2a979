// Whole-program test of the runner meeting the run's objects: one seeded, fixed-step run on the
// course "Level/RunObjects" (put in the update folder under every course name the difficulty tables
// draw from) takes a shell that a monster breaks and passes a second monster inside the blink that
// follows, takes an invincible power-up whose end clears the screen, leaps off a springboard, and
// then rushes 400 m on a scripted rush item.

#include "E2ESupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace RunObjectsE2ETestCases {

namespace {

using e2e::TraceLine;

constexpr float kStepSeconds = 0.016f;
constexpr float kPixelsPerMetre = 69.0f;

std::string ReadContent(const std::string& relative) {
    std::ifstream in(std::string(HALVORN_CONTENT) + "/" + relative, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Every course name of a difficulty table's source (the fourth column, ';'-separated).
void AddCourseNames(const std::string& csv, std::set<std::string>& names) {
    std::istringstream lines(csv);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#' || line.find(':') != std::string::npos) {
            continue; // a comment or the header
        }
        std::istringstream fields(line);
        std::string field;
        for (int column = 0; column <= 3 && std::getline(fields, field, ','); ++column) {
        }
        std::istringstream parts(field);
        std::string name;
        while (std::getline(parts, name, ';')) {
            if (!name.empty()) {
                names.insert(name);
            }
        }
    }
}

// The first frame, from frame from on, at which receiver was handed event; -1 when none.
int FirstFrom(const std::vector<TraceLine>& lines, const std::string& event, const std::string& receiver,
              int from) {
    for (int frame : e2e::Frames(lines, event, receiver)) {
        if (frame >= from) {
            return frame;
        }
    }
    return -1;
}

TEST(RunObjectsE2ETest, ShellBreakInvincibilitySpringboardAndRushOnOneRun) {
    testsupport::TempDir dir;
    const std::string course = ReadContent("Level/RunObjects.npCourse.bin");
    ASSERT_FALSE(course.empty());
    std::set<std::string> names;
    AddCourseNames(ReadContent("Tables/DifficultyInfo.csv"), names);
    AddCourseNames(ReadContent("Tables/AdvanceDifficultyInfo.csv"), names);
    ASSERT_FALSE(names.empty());
    std::string list;
    for (const std::string& name : names) {
        const std::string path = "Level/" + name + ".npCourse.bin";
        dir.Write("home/Library/Caches/Upgrade/" + path, course);
        list += path + "\n";
    }
    dir.Write("home/Library/Caches/Upgrade/Upgrade.list", list);

    // The tap skips the intro's comic; the rush item comes once the springboard's leap has landed.
    const int rushFrame = 583;
    const std::string script = dir.Write("objects.txt", "293 touch-down 3 480 320\n"
                                                        "295 touch-up 3 480 320\n" +
                                                            std::to_string(rushFrame) +
                                                            " post 10/183\n"
                                                            "943 quit\n");
    const std::string tracePath = dir.Path() + "/objects-events.txt";
    const e2e::RunResult run =
        e2e::RunHalvorn(dir, e2e::With({"--headless", "--fixed-step", "16", "--seed", "1", "--script", script,
                                        "--trace-events", tracePath}));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<TraceLine> trace = e2e::ParseTrace(dir.Read("objects-events.txt"));
    const std::string startLine = "GameAIComp: a run starts at speed ";
    const size_t started = run.err.find(startLine);
    ASSERT_NE(started, std::string::npos) << run.err;
    const float speed = std::strtof(run.err.c_str() + started + startLine.size(), nullptr);
    ASSERT_GT(speed, 0.0f);
    EXPECT_EQ(e2e::CountLines(run.err, "GameAIComp: the runner died"), 0u) << run.err;

    // The shell is taken, then the first monster breaks it (the display hears the shell's end)
    // and the runner runs on.
    const std::vector<int> items = e2e::Frames(trace, "10/112", "Props");
    ASSERT_GE(items.size(), 2u);
    const int broken = e2e::FirstFrame(trace, "10/120", "Monster");
    EXPECT_GT(broken, items.front());
    EXPECT_EQ(FirstFrom(trace, "9/59", "SceneMenu", broken), broken);
    // The second monster, well inside the four seconds, is touched but neither breaks nor hurts.
    const int touched = FirstFrom(trace, "10/112", "Monster", broken + 1);
    ASSERT_GT(touched, broken);
    EXPECT_LT(touched, broken + static_cast<int>(4.0f / kStepSeconds));
    const int brokenAgain = FirstFrom(trace, "10/120", "Monster", broken + 1);
    EXPECT_TRUE(brokenAgain < 0 || brokenAgain >= rushFrame) << brokenAgain;

    // The invincible power-up runs its 5 s; its end clears the screen (10/154 and the break 10/120
    // to every entity) before anything else does.
    const int invincible = items[1];
    const int cleared = e2e::FirstFrame(trace, "10/120", "Game");
    EXPECT_NEAR(static_cast<float>(cleared - invincible), 5.0f / kStepSeconds, 3.0f);
    EXPECT_EQ(FirstFrom(trace, "10/154", "Game", cleared), cleared);

    // The springboard, met from above, leaps the runner once.
    const int board = e2e::FirstFrame(trace, "10/112", "Stratagem");
    ASSERT_GT(board, invincible);
    EXPECT_EQ(e2e::FirstFrame(trace, "10/131", "Game"), board);
    EXPECT_EQ(FirstFrom(trace, "10/131", "Game", board + 1), -1);
    EXPECT_LT(board, rushFrame);

    // The rush is shown to the display, cruises, and ends once the run has gone 400 m at eight times
    // the run speed: the measured sprint's end (5/136) and the item's end for the display.
    EXPECT_EQ(e2e::FirstFrame(trace, "9/353", "SceneMenu"), rushFrame);
    const int cruise = e2e::FirstFrame(trace, "10/146", "Game");
    const int ended = e2e::FirstFrame(trace, "10/147", "Game");
    ASSERT_GT(cruise, rushFrame);
    ASSERT_GT(ended, cruise);
    const float rushFrames = 400.0f * kPixelsPerMetre / (8.0f * speed) / kStepSeconds;
    EXPECT_NEAR(static_cast<float>(ended - rushFrame), rushFrames, 4.0f);
    EXPECT_EQ(e2e::FirstFrame(trace, "5/136", "Game"), ended);
    EXPECT_EQ(FirstFrom(trace, "9/59", "SceneMenu", rushFrame), ended);
    EXPECT_EQ(FirstFrom(trace, "10/120", "Game", ended), ended) << "the rush ends with a screen clear";
}

} // namespace

} // namespace RunObjectsE2ETestCases
