// Whole-program test of the lists demo window (Layout/Lists.npLayout, shown by the demo stage when
// HALVORN_DEMO_LAYOUT names it): scripted touches change the tab page, swipe the swiper to its next
// page and choose an entry of the combo box, as the window logs them, and the window loaded from
// its binary twin behaves the same.

#include "E2ESupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace GuiListsE2ETestCases {

namespace {

using e2e::Near;

constexpr const char* kListsLayout = "HALVORN_DEMO_LAYOUT=Layout/Lists.npLayout";

// Where the layout puts things on the 960 x 640 screen (the window at (240, 40)):
//   the tab's toggles 250..350, 360..460, 470..570 x 360..400;
//   the swiper 590..930 x 360..530, its three 32-pixel indicator cells from x 712 along y 498..530;
//   the combo box 590..890 x 540..580, its toggle 850..890; its 100-pixel list opens above it
//   (540 + 40 + 100 > 640), rows of 30 from y 440.
const char* const kScript =
    "5 touch-down 1 410 380\n6 touch-up 1 410 380\n"                                // second tab
    "10 touch-down 1 900 440\n11 touch-move 1 880 440\n12 touch-move 1 700 440\n"   // swipe left
    "13 touch-up 1 700 440\n"
    "40 touch-down 1 870 560\n41 touch-up 1 870 560\n"                              // open the combo
    "45 touch-down 1 700 485\n46 touch-up 1 700 485\n";                             // its second row

// Whether want appears in events in this order (other events may lie between).
bool InOrder(const std::vector<std::string>& events, const std::vector<std::string>& want) {
    auto at = events.begin();
    for (const std::string& w : want) {
        at = std::find(at, events.end(), w);
        if (at == events.end()) {
            return false;
        }
        ++at;
    }
    return true;
}

e2e::DemoRun Drive(const testsupport::TempDir& dir, const std::string& config) {
    return e2e::RunDemoLayout(dir, kListsLayout, kScript, 70, config);
}

const std::vector<std::string> kExpected = {
    // The tab changes page on the touch's down.
    "Show TabPage1",
    "Hide TabPage0",
    // A swipe of 200 pixels, more than half the swiper's 340, turns the page.
    "SwiperChanged DemoSwiper",
    // The combo box opens, and the tap on a row chooses it.
    "ToggleClick DemoDropToggle",
    "ListBoxSelection DemoDropList",
};

void ExpectRun(const e2e::DemoRun& run, const char* form) {
    EXPECT_EQ(run.err.find("no window shown"), std::string::npos) << form << run.err;
    EXPECT_TRUE(InOrder(run.events, kExpected)) << form << run.err;
    // Closing the list released the toggle without a second ToggleClick.
    EXPECT_EQ(std::count(run.events.begin(), run.events.end(), "ToggleClick DemoDropToggle"), 1) << form;
    // The swipe claimed its touch: no click on the swiper's page.
    EXPECT_EQ(std::count(run.events.begin(), run.events.end(), "MouseClick SwiperPage0"), 0) << form;
    ASSERT_TRUE(run.shot.ok) << form;
    // The first tab toggle is back to coral, the second in sun; the first indicator cell is coral
    // now that the second page is shown, and the list closed again over it.
    EXPECT_TRUE(Near(e2e::PixelAt(run.shot, 255, 365), e2e::kCoral)) << form << ": first tab toggle";
    EXPECT_TRUE(Near(e2e::PixelAt(run.shot, 365, 365), e2e::kSun)) << form << ": second tab toggle";
    EXPECT_TRUE(Near(e2e::PixelAt(run.shot, 716, 502), e2e::kCoral)) << form << ": first indicator cell";
}

TEST(GuiListsE2ETest, ScriptedTouchesPageTheTabsAndTheSwiperAndChooseInTheCombo) {
    testsupport::TempDir dir;
    ExpectRun(Drive(dir, ""), "XML");
}

TEST(GuiListsE2ETest, TheBinaryTwinBehavesTheSame) {
    testsupport::TempDir dir;
    const e2e::DemoRun run = Drive(dir, e2e::ShippedConfigWith("BinaryLoad", "True"));
    EXPECT_NE(run.err.find("binary load on"), std::string::npos) << run.err;
    ExpectRun(run, "binary");
}

} // namespace

} // namespace GuiListsE2ETestCases
