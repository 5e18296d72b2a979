// Whole-program test of the special levels: a seeded run whose fever is forced through the input
// script reaches the bonus level and leaves it; a forced black-hole entry reaches the black-hole
// level and leaves it. The scene masks cue the camera jumps (10/341, 10/342, 10/416, 10/417) once
// their fades cover the screen.

#include "E2ESupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace SpecialLevelsE2ETestCases {

namespace {

using e2e::ParseTrace;
using e2e::TraceLine;

// The events of interest in the order they first reach the course streamer.
std::vector<std::string> FirstAtSpawner(const std::vector<TraceLine>& lines,
                                        const std::set<std::string>& wanted) {
    std::vector<std::string> order;
    std::set<std::string> seen;
    for (const TraceLine& line : lines) {
        if (line.receiver == "SceneSpawner" && wanted.count(line.event) != 0 &&
            seen.insert(line.event).second) {
            order.push_back(line.event);
        }
    }
    return order;
}

int FirstFrame(const std::vector<TraceLine>& lines, const std::string& event) {
    return e2e::FirstFrame(lines, event, "SceneSpawner");
}

struct Outcome {
    e2e::RunResult run;
    std::vector<TraceLine> trace;
};

// Seed 1 with 16 ms steps: the runner is in place near frame 403; the event is forced at 443.
Outcome RunForced(testsupport::TempDir& dir, const std::string& name, const std::string& script) {
    const std::string path = dir.Write(name + ".txt", script);
    const std::string trace = dir.Path() + "/" + name + "-events.txt";
    Outcome out;
    out.run = e2e::RunHalvorn(dir, e2e::With({"--headless", "--fixed-step", "16", "--seed", "1", "--script",
                                              path, "--trace-events", trace}));
    out.trace = ParseTrace(dir.Read(name + "-events.txt"));
    return out;
}

TEST(SpecialLevelsE2ETest, AForcedFeverReachesTheBonusLevelAndLeavesIt) {
    testsupport::TempDir dir;
    // Both bonus courses are 6264 long at 1000 a second: from the jump at 430 their end comes near
    // (10/344) some 290 frames later, and the camera would pass it some 100 frames after that.
    const Outcome out = RunForced(dir, "fever",
                                  "443 post 10/126\n"
                                  "843 quit\n");
    ASSERT_EQ(out.run.status, 0) << out.run.err;
    const std::vector<std::string> golden = {"10/126", "10/341", "10/343", "10/344", "10/342", "10/127"};
    EXPECT_EQ(FirstAtSpawner(out.trace, std::set<std::string>(golden.begin(), golden.end())), golden);
    EXPECT_EQ(FirstFrame(out.trace, "10/126"), 443);
    // The bonus course was spawned where the stream was cut, and the run went on after it.
    EXPECT_NE(out.run.err.find("SpawnLevel: Level/Bonus_10"), std::string::npos) << out.run.err;
    // Its end coming near starts the bonus mask's fade; once the screen is covered the mask cues the
    // jump to the end (10/342), and the level is left as the camera passes it.
    const int left = FirstFrame(out.trace, "10/127");
    const int jumped = FirstFrame(out.trace, "10/342");
    EXPECT_GT(jumped, FirstFrame(out.trace, "10/344"));
    EXPECT_GE(left, jumped);
    EXPECT_LE(left, jumped + 2);
    // Leaving it stops the fever's speed lines.
    bool linesStopped = false;
    for (const TraceLine& line : out.trace) {
        linesStopped = linesStopped || (line.frame == left && line.event == "10/154");
    }
    EXPECT_TRUE(linesStopped);
}

TEST(SpecialLevelsE2ETest, AForcedBlackHoleReachesItsLevelAndLeavesIt) {
    testsupport::TempDir dir;
    // The black-hole course is 5220 long at 925 a second: left near frame 823 without a jump to its end.
    const Outcome out = RunForced(dir, "hole",
                                  "443 post 10/419\n"
                                  "903 quit\n");
    ASSERT_EQ(out.run.status, 0) << out.run.err;
    const std::vector<std::string> golden = {"10/419", "10/413", "10/416", "10/343", "10/415", "10/414"};
    EXPECT_EQ(FirstAtSpawner(out.trace, std::set<std::string>(golden.begin(), golden.end())), golden);
    EXPECT_NE(out.run.err.find("EnterBlackHole"), std::string::npos);
    EXPECT_NE(out.run.err.find("SpawnLevel: Level/Hole_201"), std::string::npos) << out.run.err;
}

} // namespace

} // namespace SpecialLevelsE2ETestCases
