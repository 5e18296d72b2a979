// Whole-program test of the special backdrops: a seeded run whose fever is forced through the input
// script shows the bonus level's backdrop (its own sky, and the front cloud strip along the bottom
// of the screen), and one whose black hole is forced shows the black-hole level's starry sky; both
// differ from the normal backdrop the run starts with.

#include "E2ESupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace SpecialBackdropsE2ETestCases {

namespace {

using e2e::Band;
using e2e::BandAt;
constexpr uint32_t kSamples = e2e::kBandSamples;

int FirstFrame(const std::string& trace, const std::string& event, const std::string& receiver) {
    return e2e::FirstFrame(e2e::ParseTrace(trace), event, receiver);
}

// The row of sky above the rainbow, the planet and the display's hints.
constexpr uint32_t kSkyRow = 60;
// The row the front cloud strip covers.
constexpr uint32_t kFrontRow = 630;

struct Shots {
    e2e::RunResult run;
    std::string trace;
    e2e::Png normal;
    e2e::Png special;
};

// Seed 1 with 16 ms steps: the runner is in place near frame 403; the special level is forced at
// 443 and its backdrop is on once the scene mask has faded in.
Shots RunForced(testsupport::TempDir& dir, const std::string& name, const std::string& post, int shot) {
    const std::string normal = dir.Path() + "/" + name + "-normal.png";
    const std::string special = dir.Path() + "/" + name + "-special.png";
    const std::string script = dir.Write(name + ".txt", "423 screenshot " + normal + "\n443 post " + post + "\n" +
                                                            std::to_string(shot) + " screenshot " + special +
                                                            "\n" + std::to_string(shot + 2) + " quit\n");
    const std::string trace = dir.Path() + "/" + name + "-events.txt";
    Shots out;
    out.run = e2e::RunHalvorn(dir, e2e::With({"--headless", "--fixed-step", "16", "--seed", "1", "--script",
                                              script, "--trace-events", trace}));
    if (out.run.status == 0) {
        out.trace = dir.Read(name + "-events.txt");
        out.normal = e2e::ReadPng(normal);
        out.special = e2e::ReadPng(special);
    }
    return out;
}

TEST(SpecialBackdropsE2ETest, TheBonusAndBlackHoleBackdropsReplaceTheNormalOne) {
    testsupport::TempDir dir;
    const Shots bonus = RunForced(dir, "bonus", "10/126", 563);
    ASSERT_EQ(bonus.run.status, 0) << bonus.run.err;
    const Shots hole = RunForced(dir, "hole", "10/419", 603);
    ASSERT_EQ(hole.run.status, 0) << hole.run.err;
    ASSERT_TRUE(bonus.normal.ok && bonus.special.ok && hole.special.ok);

    // The scene masks cue the special backdrops before the screenshots.
    const int bonusOn = FirstFrame(bonus.trace, "10/341", "Background");
    ASSERT_GT(bonusOn, 443);
    ASSERT_LT(bonusOn, 563);
    EXPECT_EQ(FirstFrame(bonus.trace, "10/341", "BonusCloud"), bonusOn);
    const int holeOn = FirstFrame(hole.trace, "10/416", "Background");
    ASSERT_GT(holeOn, 443);
    ASSERT_LT(holeOn, 603);

    const Band normalSky = BandAt(bonus.normal, kSkyRow);
    const Band bonusSky = BandAt(bonus.special, kSkyRow);
    const Band holeSky = BandAt(hole.special, kSkyRow);
    for (const Band* sky : {&normalSky, &bonusSky, &holeSky}) {
        EXPECT_GE(sky->share, kSamples * 3 / 4);
    }
    // Three skies, each its own.
    EXPECT_FALSE(e2e::Near(normalSky.colour, bonusSky.colour, 30));
    EXPECT_FALSE(e2e::Near(normalSky.colour, holeSky.colour, 30));
    EXPECT_FALSE(e2e::Near(bonusSky.colour, holeSky.colour, 30));
    // The front cloud runs along the bottom of the bonus level only, in front of the course.
    const Band bonusFront = BandAt(bonus.special, kFrontRow);
    EXPECT_GE(bonusFront.share, kSamples * 3 / 4);
    EXPECT_TRUE(e2e::Near(bonusFront.colour, {255, 255, 255}, 12));
    EXPECT_FALSE(e2e::Near(BandAt(hole.special, kFrontRow).colour, {255, 255, 255}, 12));
}

} // namespace

} // namespace SpecialBackdropsE2ETestCases
