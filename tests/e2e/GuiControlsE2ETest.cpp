// Whole-program test of the controls demo window (Layout/Controls.npLayout, shown by the demo
// stage when HALVORN_DEMO_LAYOUT names it): scripted touches on its button, toggles, boxes and
// switch give the events the controls promise, as the window logs them, and the window loaded from
// its binary twin behaves and looks the same.

#include "E2ESupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using e2e::Near;
using e2e::Rgb;

constexpr const char* kControlsLayout = "HALVORN_DEMO_LAYOUT=Layout/Controls.npLayout";

// Where the layout puts things on the 960 x 640 screen (the window at (400, 84)):
//   PlayButton 420..580 x 104..164; ToggleA/B/C 420/520/620 + 80 x 184..234 (group 1);
//   SoundCheck 420..460 x 254..294; EasyRadio 420..460 and HardRadio 600..640 x 314..354;
//   MusicSwitch 420..520 x 384..424, its 40-pixel knob starting at the left.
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
    "73 touch-up 1 470 404\n";

const std::vector<std::string> kExpected = {
    // A tap: down, rise, click, button click.
    "MouseDown PlayButton",
    "MouseRise PlayButton",
    "MouseClick PlayButton",
    "ButtonClick PlayButton",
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
};

// The script, with a screenshot once the last glide has ended.
e2e::DemoRun Drive(const testsupport::TempDir& dir, const std::string& config) {
    return e2e::RunDemoLayout(dir, kControlsLayout, kScript, 95, config);
}

// What the touches left on the screen: the toggle pushed last in sun, the others coral; the
// switch back off, its knob at the left with the coral track beside it.
void ExpectLook(const e2e::Png& png, const std::string& run) {
    struct Probe {
        uint32_t x, y;
        Rgb color;
        const char* what;
    };
    const Probe probes[] = {
        {425, 188, e2e::kCoral, "ToggleA, released"},
        {525, 188, e2e::kCoral, "ToggleB, released by ToggleC"},
        {625, 188, e2e::kSun, "ToggleC, pushed"},
        {425, 108, e2e::kCoral, "PlayButton, not pressed"},
        {510, 420, e2e::kCoral, "the switch's track, off"},
    };
    for (const Probe& p : probes) {
        EXPECT_TRUE(Near(e2e::PixelAt(png, p.x, p.y), p.color)) << run << ": " << p.what;
    }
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

} // namespace
