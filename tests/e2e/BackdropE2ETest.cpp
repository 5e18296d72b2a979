// Whole-program test of the run's backdrop: a seeded, fixed-step run shows a sky behind the run,
// the backdrop hears the run speed and the section ends, and at the end of the first flagged
// difficulty section the picture changes behind a fade through black.

#include "E2ESupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace BackdropE2ETestCases {

namespace {

std::vector<int> Frames(const std::string& trace, const std::string& event, const std::string& receiver) {
    return e2e::Frames(e2e::ParseTrace(trace), event, receiver);
}

int Brightness(const e2e::Rgb& c) {
    return (c.r + c.g + c.b) / 3;
}

using Sky = e2e::Band;
constexpr uint32_t kRow = 150; // below the in-run display's top line, above the course
constexpr uint32_t kSamples = e2e::kBandSamples;

Sky SkyAt(const e2e::Png& png) {
    return e2e::BandAt(png, kRow);
}


TEST(BackdropE2ETest, TheSkyShowsBehindTheRunAndChangesAfterAFlaggedSection) {
    testsupport::TempDir dir;
    const std::string before = dir.Path() + "/before.png";
    const std::string fading = dir.Path() + "/fading.png";
    const std::string after = dir.Path() + "/after.png";
    // The tap at frame 855 jumps the box that would end the run before the fade is over.
    const std::string script = dir.Write("script.txt", "733 screenshot " + before + "\n" + "813 screenshot " +
                                                           fading + "\n" + "855 touch-down 7 760 300\n" +
                                                           "858 touch-up 7 760 300\n" + "943 screenshot " +
                                                           after + "\n" + "948 quit\n");
    const std::string trace = dir.Path() + "/events.txt";
    const e2e::RunResult run = e2e::RunHalvorn(dir, e2e::With({"--headless", "--fixed-step", "16", "--seed", "1",
                                                               "--script", script, "--trace-events", trace}));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string events = dir.Read("events.txt");
    // Every picture the alternation names is a frame of its file.
    EXPECT_EQ(run.err.find("CycleNode: frame"), std::string::npos) << run.err;

    // The backdrop is paused through the run-in and rolls from the start of play; it hears the run
    // speed, the milestones and the section ends.
    const std::vector<int> resumed = Frames(events, "10/356", "Background");
    EXPECT_TRUE(Frames(events, "5/107", "Background").empty()) << "the run ended before the fade was over";
    ASSERT_EQ(resumed.size(), 1u);
    EXPECT_FALSE(Frames(events, "10/132", "Background").empty());
    EXPECT_FALSE(Frames(events, "10/134", "Background").empty());
    const std::vector<int> sections = Frames(events, "10/365", "Background");
    // The first section is not flagged, the second is: it ends between the first two screenshots.
    ASSERT_GE(sections.size(), 2u);
    ASSERT_GT(sections[0], resumed[0]);
    ASSERT_GT(sections[1], 733);
    ASSERT_LT(sections[1], 813);
    // The front cloud and the ambient effect are made beside it.
    EXPECT_FALSE(Frames(events, "10/356", "BonusCloud").empty());
    EXPECT_FALSE(Frames(events, "10/356", "PreEffect").empty());

    const e2e::Png first = e2e::ReadPng(before);
    const e2e::Png dark = e2e::ReadPng(fading);
    const e2e::Png second = e2e::ReadPng(after);
    ASSERT_TRUE(first.ok && dark.ok && second.ok);
    // A sky, not the black of an empty screen, behind the run.
    const Sky skyBefore = SkyAt(first);
    EXPECT_GE(skyBefore.share, kSamples * 3 / 4);
    EXPECT_GT(Brightness(skyBefore.colour), 60);
    // The fade through black has darkened the backdrop...
    EXPECT_LT(Brightness(SkyAt(dark).colour), Brightness(skyBefore.colour) / 2);
    // ... and after it another picture shows.
    const Sky skyAfter = SkyAt(second);
    EXPECT_GE(skyAfter.share, kSamples * 3 / 4);
    EXPECT_GT(Brightness(skyAfter.colour), 30);
    EXPECT_FALSE(e2e::Near(skyBefore.colour, skyAfter.colour, 40));
}

} // namespace

} // namespace BackdropE2ETestCases
