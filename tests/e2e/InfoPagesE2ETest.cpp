// Whole-program tests of the information pages reached from the hall, online against the
// game-server peer's demo account: the feedback page (a message that cannot go out shows the
// network text, never success), the activity page from the activity panel, the help page's rows,
// bound from the shipped question table when the menu is built, and the pages the options open:
// the help page scrolled by a drag and closed by its back button, the about page and the mobile
// data page of a run that used no mobile data. The screenshots are checked against the layouts'
// places.

#include "E2ESupport.h"
#include "GameServerPeer.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace InfoPagesE2ETestCases {

namespace {

using testpeers::GameServerPeer;

struct InfoRun {
    e2e::RunResult run;
    e2e::Png feedback;
    e2e::Png active;
    e2e::Png hall;
};

InfoRun RunInfoPages() {
    InfoRun info;
    GameServerPeer peer;
    peer.UseDemoAccount();
    // The login notices would hold the hall after the week: none.
    peer.SetNotices({});
    if (!peer.StartThread()) {
        ADD_FAILURE() << "the game-server peer did not start";
        return info;
    }
    testsupport::TempDir dir;
    e2e::WriteTutorialDone(dir);
    const std::string shots = dir.Path() + "/";
    // The login week comes over the hall first, once the login's and the hall's requests are answered.
    const std::vector<e2e::HoldRelease> holds = e2e::HallHolds(dir, peer);
    const std::string script = dir.Write("script.txt", e2e::WithHolds("300 click btn_close\n"
                                                       "340 click FeedbackButton\n"
                                                       "380 screenshot " + shots + "feedback.png\n"
                                                       "390 click meb_box\n"
                                                       "395 text hi\n"
                                                       "400 click btn_send\n"
                                                       "450 click btn_confirm\n"
                                                       "500 click btn_close\n"
                                                       "540 click pan_Active\n"
                                                       "580 screenshot " + shots + "active.png\n"
                                                       "590 click CancelBtn\n"
                                                       "630 screenshot " + shots + "hall.png\n", holds));
    info.run = e2e::RunReleasing(
        dir, e2e::With(e2e::OnlineRunArgs(peer.Port(), 640, dir.Path() + "/events.txt", script)),
        {"HALVORN_AUTO_RUN=0", "HALVORN_LOCATION=error"}, holds);
    peer.Stop();
    info.feedback = e2e::ReadPng(shots + "feedback.png");
    info.active = e2e::ReadPng(shots + "active.png");
    info.hall = e2e::ReadPng(shots + "hall.png");
    return info;
}

TEST(InfoPagesE2ETest, FeedbackActivityAndHelpFromTheHall) {
    const InfoRun info = RunInfoPages();
    ASSERT_EQ(info.run.status, 0) << info.run.err;

    // Feedback: the plate (60, 88) below the top bar, its title band and its send button (420, 468),
    // 200 x 56.
    ASSERT_TRUE(info.feedback.ok) << info.run.err;
    e2e::ExpectSpots(info.feedback, {{"the plate", 70, 458, e2e::kCream}, {"the title band", 80, 100, e2e::kNight}},
                     "feedback");
    EXPECT_GT(e2e::PixelsNear(info.feedback, e2e::kCoral, 420, 468, 620, 524, 12), 2000u) << "the send button";
    // The Zimo login's contact under the customer-service caption, in coral letters, keeps clear
    // of the plate's right edge (at 892).
    EXPECT_GT(e2e::PixelsNear(info.feedback, e2e::kCoral, 640, 236, 880, 280, 40), 100u) << "the contact";
    EXPECT_EQ(e2e::PixelsNear(info.feedback, e2e::kCoral, 880, 236, 900, 280, 40), 0u)
        << "the contact runs to the plate's edge";
    // "hi" was typed and sent; without a messaging-app login nothing went out, and the player hears
    // that rather than of a network that was never tried.
    const std::vector<std::string> dialogs = e2e::DialogMessages(info.run.err);
    EXPECT_NE(std::find(dialogs.begin(), dialogs.end(),
                        "Feedback goes out with a Zimo or Ostrell login: log in with one of them to send it. "
                        "Nothing was sent."),
              dialogs.end())
        << info.run.err;
    EXPECT_EQ(std::find(dialogs.begin(), dialogs.end(), "Network error. Please try again."), dialogs.end())
        << info.run.err;
    for (const std::string& text : dialogs) {
        EXPECT_EQ(text.find("has been sent"), std::string::npos) << text;
        EXPECT_EQ(text.find("write a little more"), std::string::npos) << text;
    }

    // Activity: the plate (180, 130); its star (220, 348), 52 x 52, and the back button (370, 430).
    ASSERT_TRUE(info.active.ok) << info.run.err;
    e2e::ExpectSpots(info.active, {{"the plate", 190, 200, e2e::kCream}}, "activity");
    EXPECT_GT(e2e::PixelsNear(info.active, e2e::kSun, 220, 348, 272, 400, 12), 300u) << "the activity star";
    EXPECT_GT(e2e::PixelsNear(info.active, e2e::kCoral, 370, 430, 590, 486, 12), 2000u) << "the back button";

    // The back button closed the activity page: the hall is on its own again.
    ASSERT_TRUE(info.hall.ok) << info.run.err;
    EXPECT_LT(e2e::PixelsNear(info.hall, e2e::kSun, 220, 348, 272, 400, 12), 50u) << "the activity star is gone";

    // Help: the page is built with the menu, one row for every pair of the shipped question table.
    EXPECT_NE(info.run.err.find("QAndA: 13 rows from 26 texts"), std::string::npos) << info.run.err;
}

// The mobile data page's layout on the demo stage, where no traffic sets its bars: all fourteen
// (34 x 240 from (110, 236), one every 56 pixels) draw at their full height, with the back button
// below.
TEST(InfoPagesE2ETest, TheMobileDataLayoutDrawsItsFourteenBars) {
    testsupport::TempDir dir;
    const e2e::DemoRun data = e2e::RunDemoLayout(dir, "HALVORN_DEMO_LAYOUT=Layout/UI_Static_new_3.npLayout", "", 30, "");
    ASSERT_TRUE(data.shot.ok) << data.err;
    for (uint32_t bar = 0; bar < 14; ++bar) {
        const uint32_t x = 110 + 56 * bar;
        EXPECT_GT(e2e::PixelsNear(data.shot, e2e::Rgb{0x5B, 0xC0, 0xEB}, x, 236, x + 34, 300, 30) +
                      e2e::PixelsNear(data.shot, e2e::Rgb{0x2E, 0x86, 0xAB}, x, 420, x + 34, 476, 30),
                  300u)
            << "bar " << bar + 1;
    }
    EXPECT_GT(e2e::PixelsNear(data.shot, e2e::kCoral, 370, 566, 590, 622, 12), 2000u) << "the back button";
}

// The options page over the hall, opened by its setup button on a home that has seen the tutorial,
// the hall's guide and the mail hint, with neither the login week nor notices over the hall: the
// script's lines follow the press, and each page they open is screenshot into the run's folder.
constexpr int kSetupFrame = 420;
constexpr int kPageFrame = 460;

struct OptionsPagesRun {
    e2e::RunResult run;
    std::vector<e2e::TraceLine> trace;
};

OptionsPagesRun RunFromTheOptions(const testsupport::TempDir& dir, const std::string& lines, int frames) {
    OptionsPagesRun result;
    GameServerPeer peer;
    peer.UseDemoAccount();
    peer.SetLoginDays(0);
    peer.SetNotices({});
    if (!peer.StartThread()) {
        ADD_FAILURE() << "the game-server peer did not start";
        return result;
    }
    e2e::WriteTutorialDone(dir, {false, true});
    // The hall takes the press once the login's and the hall's requests are answered.
    const std::vector<e2e::HoldRelease> holds = e2e::HallHolds(dir, peer);
    const std::string script = dir.Write(
        "script.txt", e2e::WithHolds(std::to_string(kSetupFrame) + " click SetupButton\n" + lines, holds));
    result.run = e2e::RunReleasing(
        dir, e2e::With(e2e::OnlineRunArgs(peer.Port(), frames, dir.Path() + "/events.txt", script)),
        {"HALVORN_AUTO_RUN=0"}, holds);
    peer.Stop();
    result.trace = e2e::ParseTrace(dir.Read("events.txt"));
    return result;
}

// The help page's list at (120, 158), 720 x 380; every row's question mark (orange, 44 x 44) at
// x 140 in it. The rows of the screenshot that show a mark: the list's contents from top to bottom.
constexpr uint32_t kListTop = 158;
constexpr uint32_t kListBottom = 538;
constexpr e2e::Rgb kQuestionMark{0xFA, 0x79, 0x21};

std::vector<bool> MarkRows(const e2e::Png& png) {
    std::vector<bool> rows;
    for (uint32_t y = kListTop; y < kListBottom; ++y) {
        rows.push_back(e2e::PixelsNear(png, kQuestionMark, 140, y, 184, y + 1, 12) > 8);
    }
    return rows;
}

// How far the list's contents moved up from before to after, looked for from least to most: the
// smallest shift under which the rows both shots show agree (a few edge rows aside) and take in at
// least one whole mark; -1 when none does.
int ScrolledBy(const std::vector<bool>& before, const std::vector<bool>& after, int least, int most) {
    const int height = static_cast<int>(before.size());
    for (int shift = least; shift <= most && shift < height - 44; ++shift) {
        int marked = 0;
        int differing = 0;
        for (int y = 0; y + shift < height; ++y) {
            marked += before[static_cast<size_t>(y + shift)] ? 1 : 0;
            differing += before[static_cast<size_t>(y + shift)] != after[static_cast<size_t>(y)] ? 1 : 0;
        }
        if (marked >= 40 && differing <= 4) {
            return shift;
        }
    }
    return -1;
}

// A drag: a finger put down at (x, fromY), moved up to toY over ten frames, held there ten frames
// and lifted. The hold is longer than the pause that ends a stroke, so the lift does not flick the
// list on past the finger's way, wherever the finger landed.
std::string DragUp(int frame, uint32_t x, uint32_t fromY, uint32_t toY) {
    const std::string at = " " + std::to_string(x) + " ";
    std::string lines = std::to_string(frame) + " touch-down 1" + at + std::to_string(fromY) + "\n";
    for (int step = 1; step <= 10; ++step) {
        const uint32_t y = fromY - (fromY - toY) * static_cast<uint32_t>(step) / 10;
        lines += std::to_string(frame + step) + " touch-move 1" + at + std::to_string(y) + "\n";
    }
    return lines + std::to_string(frame + 20) + " touch-up 1" + at + std::to_string(toY) + "\n";
}

TEST(InfoPagesE2ETest, HelpFromTheOptionsBindsItsRowsScrollsUnderADragAndGoesBack) {
    testsupport::TempDir dir;
    const std::string shots = dir.Path() + "/";
    constexpr int kDragFrame = 520;
    constexpr int kBackFrame = 600;
    constexpr int kDrag = 200;
    const std::string drag = DragUp(kDragFrame, 480, 470, 470 - static_cast<uint32_t>(kDrag));
    const OptionsPagesRun help = RunFromTheOptions(
        dir,
        std::to_string(kPageFrame) + " click Btn_QA\n" + "500 screenshot " + shots + "help.png\n" + drag +
            "590 screenshot " + shots + "dragged.png\n" + std::to_string(kBackFrame) + " click btn_Back\n" +
            "640 screenshot " + shots + "back.png\n",
        650);
    ASSERT_EQ(help.run.status, 0) << help.run.err;

    // One row for every pair of the shipped question table; the options' button pushed the page and
    // its back button popped it.
    EXPECT_NE(help.run.err.find("QAndA: 13 rows from 26 texts"), std::string::npos) << help.run.err;
    EXPECT_GE(e2e::FirstFrame(help.trace, "10/40", "QAUI"), kPageFrame) << help.run.err;
    EXPECT_GE(e2e::FirstFrame(help.trace, "10/41", "QAUI"), kBackFrame) << help.run.err;
    EXPECT_EQ(e2e::FirstFrame(help.trace, "10/41", "OptionUI"), -1) << "the options stay under the page";

    // The page: its plate (80, 88) with the title band, the first row's question mark at the list's
    // top and the back button (370, 558).
    const e2e::Png page = e2e::ReadPng(shots + "help.png");
    ASSERT_TRUE(page.ok) << help.run.err;
    e2e::ExpectSpots(page, {{"the title band", 100, 100, e2e::kNight}}, "help");
    EXPECT_GT(e2e::PixelsNear(page, kQuestionMark, 140, 164, 184, 208, 12), 400u) << "the first row's mark";
    EXPECT_GT(e2e::PixelsNear(page, e2e::kCoral, 370, 558, 590, 614, 12), 2000u) << "the back button";

    // The drag moved the rows up with the finger: the marks still in sight all sit higher by one
    // distance, about the finger's way, and the first row's mark has left the list's top.
    const e2e::Png dragged = e2e::ReadPng(shots + "dragged.png");
    ASSERT_TRUE(dragged.ok) << help.run.err;
    const int shift = ScrolledBy(MarkRows(page), MarkRows(dragged), kDrag, kDrag + 60);
    EXPECT_NE(shift, -1) << "the list did not follow the drag";
    // The first row's mark (164..208 before) is above the list's top by then; another row's mark
    // may have come up to its place, depending on how long the answers above it are.
    EXPECT_GT(shift, 208 - static_cast<int>(kListTop)) << "the first row's mark";
    EXPECT_GT(e2e::PixelsNear(dragged, e2e::kCoral, 370, 558, 590, 614, 12), 2000u)
        << "the back button stays";

    // Back on the options: their rows show where the list was, and no question mark is left.
    const e2e::Png back = e2e::ReadPng(shots + "back.png");
    ASSERT_TRUE(back.ok) << help.run.err;
    e2e::ExpectSpots(back, {{"the options' music row", 161, 190, e2e::Rgb{0xFF, 0xFF, 0xFF}}}, "options");
    EXPECT_LT(e2e::PixelsNear(back, kQuestionMark, 140, kListTop, 184, kListBottom, 12), 50u)
        << "a mark is left";
}

TEST(InfoPagesE2ETest, AboutAndMobileDataFromTheOptionsDrawAsLaidOut) {
    testsupport::TempDir dir;
    const std::string shots = dir.Path() + "/";
    constexpr int kAboutClosed = 510;
    constexpr int kDataFrame = 550;
    constexpr int kDataClosed = 600;
    // A tap anywhere on the about page but its buttons closes it.
    const OptionsPagesRun pages =
        RunFromTheOptions(dir,
                          std::to_string(kPageFrame) + " click Btn_About\n" + "500 screenshot " + shots +
                              "about.png\n" + std::to_string(kAboutClosed) + " click 100 600\n" +
                              std::to_string(kDataFrame) + " click Btn_DataFlow\n" + "590 screenshot " +
                              shots + "data.png\n" + std::to_string(kDataClosed) + " click btn_Closed\n",
                          640);
    ASSERT_EQ(pages.run.status, 0) << pages.run.err;
    EXPECT_GE(e2e::FirstFrame(pages.trace, "10/40", "AboutUI"), kPageFrame) << pages.run.err;
    EXPECT_GE(e2e::FirstFrame(pages.trace, "10/41", "AboutUI"), kAboutClosed) << pages.run.err;
    EXPECT_GE(e2e::FirstFrame(pages.trace, "10/40", "StatisticUI"), kDataFrame) << pages.run.err;
    EXPECT_GE(e2e::FirstFrame(pages.trace, "10/41", "StatisticUI"), kDataClosed) << pages.run.err;

    // About: the plate (200, 110) with its title band, the story and agreement buttons.
    const e2e::Png about = e2e::ReadPng(shots + "about.png");
    ASSERT_TRUE(about.ok) << pages.run.err;
    e2e::ExpectSpots(about, {{"the plate", 215, 520, e2e::kCream}, {"the title band", 210, 116, e2e::kNight}},
                     "about");
    EXPECT_GT(e2e::PixelsNear(about, e2e::kCoral, 240, 450, 460, 506, 12), 2000u) << "the story button";
    EXPECT_GT(e2e::PixelsNear(about, e2e::kCoral, 500, 450, 720, 506, 12), 2000u) << "the agreement";
    // The configured web page gives the web button (370, 372); the demo player's best score is
    // written in coral at (440, 280).
    EXPECT_GT(e2e::PixelsNear(about, e2e::kCoral, 370, 372, 590, 428, 12), 2000u) << "the web button";
    EXPECT_GT(e2e::PixelsNear(about, e2e::kCoral, 440, 280, 560, 325, 12), 300u) << "the best score";

    // Mobile data: the plate (40, 86), its back button (370, 566); the fortnight's bars (34 x 240
    // from (110, 236), one every 56 pixels) stand on the baseline at 476. A loopback run carries no
    // mobile data: no day shows a bar, and the note that nothing was used (784 x 60 at (100, 326))
    // stands over them.
    const e2e::Png data = e2e::ReadPng(shots + "data.png");
    ASSERT_TRUE(data.ok) << pages.run.err;
    e2e::ExpectSpots(data, {{"the title band", 60, 100, e2e::kNight}}, "mobile data");
    EXPECT_GT(e2e::PixelsNear(data, e2e::kCoral, 370, 566, 590, 622, 12), 2000u) << "the back button";
    for (uint32_t bar = 0; bar < 14; ++bar) {
        const uint32_t x = 110 + 56 * bar;
        EXPECT_LT(e2e::PixelsNear(data, e2e::Rgb{0x5B, 0xC0, 0xEB}, x, 236, x + 34, 476, 30) +
                      e2e::PixelsNear(data, e2e::Rgb{0x2E, 0x86, 0xAB}, x, 236, x + 34, 476, 30),
                  30u)
            << "bar " << bar + 1;
    }
    EXPECT_GT(e2e::PixelsNear(data, e2e::kCoral, 100, 326, 884, 386, 12), 1000u) << "the note";
}

} // namespace

} // namespace InfoPagesE2ETestCases
