// Whole-program test of the edit boxes of the text demo window (Layout/Text.npLayout, shown by
// the demo stage when HALVORN_DEMO_LAYOUT names it): scripted touches and typing reach each box
// through the keyboard controller, the window logs the boxes' events, and a screenshot shows the
// caret after the password's asterisks. The typed password never reaches the log.

#include "E2ESupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace GuiTextE2ETestCases {

namespace {

using e2e::Near;
using e2e::Rgb;

constexpr const char* kTextLayout = "HALVORN_DEMO_LAYOUT=Layout/Text.npLayout";

// The window sits at (400, 60); its boxes, with an 8-pixel inset on the left:
//   NameBox 420..900 x 300..348 (each with a 4-pixel frame), PasswordBox 420..900 x 360..408, NotesBox
//   420..900 x 420..540.
// The password is typed last but one and the screenshot is taken while its caret shows (the
// caret is shown for the first half second after a touch).
const char* const kScript = "5 touch-down 1 600 324\n6 touch-up 1 600 324\n"
                            "8 text Ann\n"
                            "9 key Left\n"
                            "10 key Return\n"
                            "15 touch-down 1 600 384\n16 touch-up 1 600 384\n"
                            "18 text hunter2\n";
const char* const kAfterShot = "30 touch-down 1 600 450\n31 touch-up 1 600 450\n"
                               "33 text hi\n"
                               "35 key Return\n";

std::vector<std::string> Pair(const char* box, int times) {
    std::vector<std::string> events;
    for (int i = 0; i < times; ++i) {
        events.push_back(std::string("EditBoxTextChanged ") + box);
        events.push_back(std::string("EditBoxEnter ") + box);
    }
    return events;
}

std::vector<std::string> Expected() {
    // Loading gives the multi-line box its closing line feed, which is a change of its text.
    std::vector<std::string> events = {"EditBoxTextChanged NotesBox"};
    for (const std::string& e : Pair("NameBox", 3)) {
        events.push_back(e);
    }
    // A caret key changes no text; return delivers the final text once more.
    events.push_back("EditBoxEnter NameBox");
    for (const std::string& e : Pair("PasswordBox", 7)) {
        events.push_back(e);
    }
    // Touching another box ends the password's input, which delivers its final text.
    events.push_back("EditBoxEnter PasswordBox");
    for (const std::string& e : Pair("NotesBox", 2)) {
        events.push_back(e);
    }
    events.push_back("EditBoxEnter NotesBox");
    return events;
}

// The edit box events the window logged, in order.
std::vector<std::string> EditEvents(const std::string& err) {
    std::vector<std::string> events;
    std::istringstream in(err);
    const std::string mark = "DemoStage: GUI ";
    for (std::string line; std::getline(in, line);) {
        const size_t at = line.find(mark);
        if (at != std::string::npos && line.find("EditBox", at) != std::string::npos) {
            events.push_back(line.substr(at + mark.size()));
        }
    }
    return events;
}

// The pixels of one colour in a box of the screenshot, and their extent.
struct Found {
    uint32_t count = 0;
    uint32_t left = 0xFFFFFFFFu, right = 0, top = 0xFFFFFFFFu, bottom = 0;
};

Found Find(const e2e::Png& png, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1, const Rgb& color,
           int tolerance) {
    Found found;
    for (uint32_t y = y0; y < y1; ++y) {
        for (uint32_t x = x0; x < x1; ++x) {
            if (Near(e2e::PixelAt(png, x, y), color, tolerance)) {
                ++found.count;
                found.left = std::min(found.left, x);
                found.right = std::max(found.right, x);
                found.top = std::min(found.top, y);
                found.bottom = std::max(found.bottom, y);
            }
        }
    }
    return found;
}

// The script on a fixed step; config, when not empty, is laid over the shipped engine
// configuration through the update folder.
void TypeAndCheck(const std::string& config) {
    testsupport::TempDir dir;
    if (!config.empty()) {
        dir.Write("home/Library/Caches/Upgrade/NPEngine.npConfig", config);
        dir.Write("home/Library/Caches/Upgrade/Upgrade.list", "NPEngine.npConfig\n");
    }
    const std::string shotPath = dir.Path() + "/shot.png";
    const std::string script = dir.Write("script.txt", std::string(kScript) + "20 screenshot " + shotPath +
                                                           "\n" + kAfterShot + "40 quit\n");
    e2e::RunResult run = e2e::RunHalvorn(
        dir,
        e2e::With({"--headless", "--fixed-step", "16", "--seed", "1", "--frames", "60", "--script", script}),
        {e2e::kDemoStageEnv, kTextLayout});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("Text.npLayout could not"), std::string::npos) << run.err;
    EXPECT_EQ(EditEvents(run.err), Expected()) << run.err;
    EXPECT_EQ(run.err.find("hunter2"), std::string::npos) << "a typed password reached the log";

    const e2e::Png shot = e2e::ReadPng(shotPath);
    ASSERT_TRUE(shot.ok);
    // The caret: a blue bar 3 pixels wide, as high as the box's inner rectangle, right of the
    // asterisks.
    const Found caret = Find(shot, 420, 360, 900, 408, Rgb{0x00, 0x00, 0xFF}, 8);
    ASSERT_GT(caret.count, 0u) << "no caret in the password box";
    EXPECT_EQ(caret.right - caret.left + 1, 3u);
    EXPECT_EQ(caret.top, 364u);
    EXPECT_EQ(caret.bottom, 403u);
    // The mask: sun-coloured asterisks between the inset and the caret, all in the upper part of
    // the line: 22-pixel letters and digits, reaching from the cap height down to the baseline,
    // would stand about 16 pixels high, the asterisks stand 12.
    const Found mask = Find(shot, 424, 364, 896, 404, e2e::kSun, 40);
    ASSERT_GT(mask.count, 0u) << "no text in the password box";
    EXPECT_GE(mask.left, 428u);
    EXPECT_LT(mask.right, caret.left);
    EXPECT_LT(mask.bottom - mask.top, 14u) << "the password box shows more than asterisks";
    // The name box keeps its text and shows no caret once the focus moved on.
    EXPECT_EQ(Find(shot, 420, 300, 900, 348, Rgb{0x00, 0x00, 0xFF}, 8).count, 0u);
    EXPECT_GT(Find(shot, 424, 304, 896, 344, e2e::kCream, 40).count, 0u);
}

TEST(GuiTextE2ETest, TypingIntoEachBoxGivesItsEventsAndThePasswordShowsMasked) {
    TypeAndCheck("");
}

TEST(GuiTextE2ETest, TheBinaryTwinBehavesAndLooksTheSame) {
    TypeAndCheck(e2e::ShippedConfigWith("BinaryLoad", "True"));
}

} // namespace

} // namespace GuiTextE2ETestCases
