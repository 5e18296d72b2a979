// Whole-program test of run variety: different seeds give different runs. Each seed plays the start
// of one untouched run, long enough for the course streamer to place the opening course and the one
// after it; the event traces and the opening courses are compared across seeds.

#include "E2ESupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace SeedVarietyE2ETestCases {

namespace {

// The text between the first mark in log and the next end after it; empty when either is missing.
std::string Between(const std::string& log, const std::string& mark, const std::string& end) {
    const size_t at = log.find(mark);
    if (at == std::string::npos) {
        return std::string();
    }
    const size_t begin = at + mark.size();
    const size_t stop = log.find(end, begin);
    return stop == std::string::npos ? std::string() : log.substr(begin, stop - begin);
}

// The first course the streamer placed ("SpawnLevel: Level/<course>.npCourse.bin").
std::string OpeningCourse(const std::string& log) {
    return Between(log, "SpawnLevel: Level/", ".npCourse.bin");
}

// The seed an unseeded fixed-step run logged.
std::string LoggedSeed(const std::string& log) {
    return Between(log, "no --seed on a fixed step: seed ", " ");
}

} // namespace

// 16 ms frames: the run world is built near frame 249 with its opening course; a tap on the comic
// skips the intro, so the camera sets off at once and the second course is placed before frame 363.
TEST(SeedVarietyE2ETest, TenSeedsGiveDifferentRunsAndOpenings) {
#if defined(__SANITIZE_ADDRESS__)
    // Ten runs of the same start say nothing more about memory than the other runs do.
    GTEST_SKIP() << "a property of the seeds, checked without the sanitizer";
#endif
    constexpr int kSeeds = 10;
    std::set<std::string> traces;
    std::set<std::string> openings;
    for (int seed = 1; seed <= kSeeds; ++seed) {
        testsupport::TempDir dir;
        const std::string tracePath = dir.Path() + "/events.txt";
        const std::string script =
            dir.Write("script.txt", "283 touch-down 1 600 300\n285 touch-up 1 600 300\n");
        const e2e::RunResult run = e2e::RunHalvorn(
            dir, e2e::With({"--headless", "--fixed-step", "16", "--seed", std::to_string(seed), "--frames",
                            "373", "--script", script, "--trace-events", tracePath}));
        ASSERT_EQ(run.status, 0) << "seed " << seed << "\n" << run.err;
        EXPECT_GE(e2e::CountLines(run.err, "SpawnLevel: "), 2u) << "seed " << seed << "\n" << run.err;
        const std::string opening = OpeningCourse(run.err);
        EXPECT_FALSE(opening.empty()) << "seed " << seed;
        openings.insert(opening);
        traces.insert(dir.Read("events.txt"));
    }
    EXPECT_GE(traces.size(), 6u);
    EXPECT_GE(openings.size(), 3u);
}

// Without --seed, a fixed-step run takes its seed from the real clock, not from the virtual one
// (which starts at the same value every time), and says which: two such runs log different seeds,
// and --seed with the logged value repeats a run event for event. Frame 273 shows the run world
// built with its opening course.
TEST(SeedVarietyE2ETest, AnUnseededFixedStepRunSeedsFromTheRealClock) {
    struct Played {
        std::string seed;
        std::string trace;
    };
    auto play = [](const std::string& seed) {
        testsupport::TempDir dir;
        const std::string tracePath = dir.Path() + "/events.txt";
        std::vector<std::string> args = {"--headless", "--fixed-step",   "16",     "--frames",
                                         "273",        "--trace-events", tracePath};
        if (!seed.empty()) {
            args.insert(args.end(), {"--seed", seed});
        }
        const e2e::RunResult run = e2e::RunHalvorn(dir, e2e::With(args));
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_GE(e2e::CountLines(run.err, "SpawnLevel: "), 1u) << run.err;
        return Played{LoggedSeed(run.err), dir.Read("events.txt")};
    };
    const Played first = play("");
    const Played second = play("");
    ASSERT_FALSE(first.seed.empty());
    ASSERT_FALSE(second.seed.empty());
    EXPECT_NE(first.seed, second.seed);
    const Played again = play(first.seed);
    EXPECT_TRUE(again.seed.empty());
    EXPECT_EQ(again.trace, first.trace);
}

} // namespace SeedVarietyE2ETestCases
