// Whole-program test of the controls demo window (Layout/Controls.npLayout, shown by the demo
// stage when HALVORN_DEMO_LAYOUT names it): scripted touches on its button, toggles, boxes, switch
// and slider give the events the controls promise, as the window logs them, and the window loaded
// from its binary twin behaves and looks the same. The progress bar walks to its target one step
// an update, and the remote picture comes back after a forced GL change.

#include "E2ESupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace GuiControlsE2ETestCases {

namespace {

using e2e::Near;
using e2e::Rgb;

constexpr const char* kControlsLayout = "HALVORN_DEMO_LAYOUT=Layout/Controls.npLayout";

// Where the layout puts things on the 960 x 640 screen (the window at (400, 84)):
//   PlayButton 420..580 x 104..164; ToggleA/B/C 420/520/620 + 80 x 184..234 (group 1);
//   SoundCheck 420..460 x 254..294; EasyRadio 420..460 and HardRadio 600..640 x 314..354;
//   MusicSwitch 420..520 x 384..424, its 40-pixel knob starting at the left;
//   VolumeSlider 740..880 x 184..224 (travel 100 for the values 0 to 10), its knob at the left;
//   LoadBar 700..900 x 254..284; CoinPicture 740..790 and RemotePicture 820..870 x 314..364.
// The switch's drags: the first move crosses the 8-pixel threshold and counts whole. The knob's
// centre (x + 20) against the track's middle (50) decides: x 11 off, 31 on, then from the right
// end (60) back to 30 off.
const char* const kScript =
    "5 touch-down 1 500 134\n6 touch-up 1 500 134\n"                              // tap Play
    "10 touch-down 1 500 134\n11 touch-move 1 700 134\n12 touch-up 1 700 134\n"   // slide off Play
    "15 touch-down 1 560 209\n16 touch-up 1 560 209\n"                            // ToggleB
    "18 touch-down 1 660 209\n19 touch-up 1 660 209\n"                            // ToggleC
    "21 touch-down 1 660 209\n22 touch-up 1 660 209\n"                            // ToggleC again
    "24 touch-down 1 440 274\n25 touch-up 1 440 274\n"                            // SoundCheck
    "27 touch-down 1 620 334\n28 touch-up 1 620 334\n"                            // HardRadio
    "30 touch-down 1 440 404\n31 touch-move 1 449 404\n32 touch-move 1 451 404\n" // knob to 11
    "33 touch-up 1 451 404\n"
    "50 touch-down 1 440 404\n51 touch-move 1 449 404\n52 touch-move 1 471 404\n" // knob to 31
    "53 touch-up 1 471 404\n"
    "70 touch-down 1 500 404\n71 touch-move 1 491 404\n72 touch-move 1 470 404\n" // knob to 30
    "73 touch-up 1 470 404\n"
    "80 touch-down 1 760 204\n81 touch-move 1 769 204\n82 touch-move 1 797 204\n" // slider to 37
    "83 touch-up 1 797 204\n";

const std::vector<std::string> kExpected = {
    // A tap: down, rise, click, button click.
    "MouseDown PlayButton",
    "MouseRise PlayButton",
    "MouseClick PlayButton",
    "ButtonClick PlayButton",
    // The progress bar reaches its target on the window's fourth update, once.
    "ProgressDone LoadBar",
    // Sliding off: no click.
    "MouseDown PlayButton",
    "MouseRise PlayButton",
    // Toggles of one group: one ToggleClick per newly pushed one; the pushed one again is a click.
    "MouseDown ToggleB",
    "MouseRise ToggleB",
    "MouseClick ToggleB",
    "ToggleClick ToggleB",
    "MouseDown ToggleC",
    "MouseRise ToggleC",
    "MouseClick ToggleC",
    "ToggleClick ToggleC",
    "MouseDown ToggleC",
    "MouseRise ToggleC",
    "MouseClick ToggleC",
    "MouseDown SoundCheck",
    "MouseRise SoundCheck",
    "MouseClick SoundCheck",
    "CheckBoxChanged SoundCheck",
    // The easy box is unchecked without an event.
    "MouseDown HardRadio",
    "MouseRise HardRadio",
    "MouseClick HardRadio",
    "RadioBoxChanged HardRadio",
    // Claimed drags never click; the switch reports a change while the release is delivered.
    "MouseDown DemoKnob",
    "MouseRise DemoKnob",
    "MouseDown DemoKnob",
    "SwitchChanged MusicSwitch",
    "MouseRise DemoKnob",
    "MouseDown DemoKnob",
    "SwitchChanged MusicSwitch",
    "MouseRise DemoKnob",
    // The slider's knob dragged to 37 of 100: value 3, one change.
    "MouseDown DemoKnob",
    "SliderChanged VolumeSlider",
    "MouseRise DemoKnob",
};

// The script, with a screenshot once the last glide has ended.
e2e::DemoRun Drive(const testsupport::TempDir& dir, const std::string& config) {
    return e2e::RunDemoLayout(dir, kControlsLayout, kScript, 95, config);
}

// A pixel expected in a screenshot.
struct Probe {
    uint32_t x, y;
    Rgb color;
    const char* what;
};

template <size_t N>
void ExpectProbes(const e2e::Png& png, const Probe (&probes)[N], const std::string& label) {
    for (const Probe& p : probes) {
        EXPECT_TRUE(Near(e2e::PixelAt(png, p.x, p.y), p.color)) << label << ": " << p.what;
    }
}

// What the touches left on the screen: the toggle pushed last in sun, the others coral; the
// switch back off, its knob at the left with the coral track beside it; the slider's knob snapped
// from 37 onto value 3's place, 30 (its cream disc spans 35..65 there, 42..72 where it was
// dropped), the coral status fill up to its centre.
void ExpectLook(const e2e::Png& png, const std::string& run) {
    const Probe probes[] = {
        {425, 188, e2e::kCoral, "ToggleA, released"},
        {525, 188, e2e::kCoral, "ToggleB, released by ToggleC"},
        {625, 188, e2e::kSun, "ToggleC, pushed"},
        {425, 108, e2e::kCoral, "PlayButton, not pressed"},
        {510, 420, e2e::kCoral, "the switch's track, off"},
        {765, 204, e2e::kCoral, "the slider's status fill"},
        {778, 204, e2e::kCream, "the slider's knob, left part at 30"},
        {802, 204, e2e::kCream, "the slider's knob, right part at 30"},
        {808, 204, e2e::kSun, "the slider's track right of the knob"},
    };
    ExpectProbes(png, probes, run);
}

TEST(GuiControlsE2ETest, ScriptedTouchesGiveTheControlsEvents) {
    testsupport::TempDir dir;
    const e2e::DemoRun run = Drive(dir, "");
    EXPECT_EQ(run.err.find("could not be loaded"), std::string::npos) << run.err;
    EXPECT_EQ(run.events, kExpected) << run.err;
    ASSERT_TRUE(run.shot.ok);
    ExpectLook(run.shot, "XML");
}

TEST(GuiControlsE2ETest, TheBinaryTwinBehavesAndLooksTheSame) {
    testsupport::TempDir textDir;
    testsupport::TempDir binaryDir;
    const e2e::DemoRun text = Drive(textDir, "");
    const e2e::DemoRun binary = Drive(binaryDir, e2e::ShippedConfigWith("BinaryLoad", "True"));
    EXPECT_NE(binary.err.find("binary load on"), std::string::npos) << binary.err;
    EXPECT_EQ(binary.events, kExpected) << binary.err;
    ASSERT_TRUE(text.shot.ok);
    ASSERT_TRUE(binary.shot.ok);
    ExpectLook(binary.shot, "binary");
    // The window only: the demo scene behind it keeps moving.
    int differing = 0;
    for (uint32_t y = 84; y < 484; ++y) {
        for (uint32_t x = 400; x < 920; ++x) {
            differing += Near(e2e::PixelAt(text.shot, x, y), e2e::PixelAt(binary.shot, x, y), 0) ? 0 : 1;
        }
    }
    EXPECT_EQ(differing, 0) << "the twin draws a different window";
}

// The opaque and the translucent coral of the progress bar along its middle row, in pixels
// from its left end.
struct BarFill {
    int opaque = 0;
    int target = 0;
};

BarFill ReadBar(const e2e::Png& png) {
    constexpr uint32_t kLeft = 700;
    constexpr uint32_t kRow = 269;
    const Rgb translucent{0x89, 0x41, 0x41}; // coral at half opacity over the night panel
    BarFill fill;
    uint32_t x = kLeft;
    while (x < kLeft + 200 && Near(e2e::PixelAt(png, x, kRow), e2e::kCoral)) {
        ++x;
    }
    fill.opaque = static_cast<int>(x - kLeft);
    while (x < kLeft + 200 && Near(e2e::PixelAt(png, x, kRow), translucent)) {
        ++x;
    }
    fill.target = static_cast<int>(x - kLeft);
    return fill;
}

// The remote picture: a 100 x 100 coral disc (radius 37) on cream, in a 128-square texture,
// drawn into 50 x 50 at (820, 314): the disc's radius shrinks to 18.5; the texture's padding and
// the picture beyond the control never show.
void ExpectRemotePicture(const e2e::Png& png, const std::string& when) {
    const Probe probes[] = {
        {845, 339, e2e::kCoral, "the disc's centre"},
        {845, 322, e2e::kCoral, "17 pixels up, inside the halved disc"},
        {822, 316, e2e::kCream, "the picture's corner"},
        {868, 339, e2e::kCream, "23 pixels right: outside the halved disc, inside the picture"},
        {868, 362, e2e::kCream, "the far corner: the picture's, not the padding"},
        {875, 339, e2e::kNight, "beside the control: the window"},
    };
    ExpectProbes(png, probes, when);
}

TEST(GuiControlsE2ETest, TheProgressBarWalksAndTheRemotePictureSurvivesAGLChange) {
    testsupport::TempDir dir;
    std::string script;
    for (int frame = 2; frame <= 9; ++frame) {
        script +=
            std::to_string(frame) + " screenshot " + dir.Path() + "/walk" + std::to_string(frame) + ".png\n";
    }
    script += "12 gl-changed\n14 screenshot " + dir.Path() + "/restored.png\n16 quit\n";
    e2e::RunResult run =
        e2e::RunHalvorn(dir,
                        e2e::With({"--headless", "--fixed-step", "16", "--seed", "1", "--frames", "40",
                                   "--script", dir.Write("script.txt", script)}),
                        {e2e::kDemoStageEnv, kControlsLayout});
    EXPECT_EQ(run.status, 0) << run.err;

    // Mode 0, speed 0.1, target 0.35 on a 200-pixel bar: 20, 40, 60, then 70 pixels opaque, the
    // target translucent ahead of it; one update per drawn frame.
    std::vector<int> walk;
    e2e::Png last;
    for (int frame = 2; frame <= 9; ++frame) {
        e2e::Png shot = e2e::ReadPng(dir.Path() + "/walk" + std::to_string(frame) + ".png");
        ASSERT_TRUE(shot.ok) << "frame " << frame << ": " << run.err;
        const BarFill fill = ReadBar(shot);
        EXPECT_EQ(fill.target, 70) << "frame " << frame;
        if (walk.empty() || walk.back() != fill.opaque) {
            walk.push_back(fill.opaque);
        }
        last = shot;
    }
    EXPECT_EQ(walk, (std::vector<int>{20, 40, 60, 70})) << run.err;
    const std::vector<std::string> events = e2e::GuiEvents(run.err);
    EXPECT_EQ(std::count(events.begin(), events.end(), "ProgressDone LoadBar"), 1) << run.err;

    ExpectRemotePicture(last, "bound");
    EXPECT_NE(run.err.find("textures marked as made again"), std::string::npos) << run.err;
    EXPECT_EQ(e2e::CountLines(run.err, "Portrait.png restored after a GL change"), 1u) << run.err;
    const e2e::Png restored = e2e::ReadPng(dir.Path() + "/restored.png");
    ASSERT_TRUE(restored.ok) << run.err;
    ExpectRemotePicture(restored, "after the GL change");
}

} // namespace

} // namespace GuiControlsE2ETestCases
