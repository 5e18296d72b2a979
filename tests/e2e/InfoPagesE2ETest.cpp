// Whole-program tests of the information pages reached from the hall, online against the
// game-server peer's demo account: the feedback page (a message that cannot go out shows the
// network text, never success), the activity page from the activity panel, and the help page's
// rows, bound from the shipped question table when the menu is built. The screenshots are checked
// against the layouts' places.

#include "E2ESupport.h"
#include "GameServerPeer.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    if (!peer.StartThread()) {
        ADD_FAILURE() << "the game-server peer did not start";
        return info;
    }
    testsupport::TempDir dir;
    e2e::WriteTutorialDone(dir);
    const std::string shots = dir.Path() + "/";
    // The login week comes over the hall first.
    const std::string script = dir.Write("script.txt", "300 click btn_close\n"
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
                                                       "630 screenshot " + shots + "hall.png\n");
    info.run = e2e::RunHalvorn(dir, e2e::With(e2e::OnlineRunArgs(peer.Port(), 640, dir.Path() + "/events.txt", script)),
                               {"HALVORN_AUTO_RUN=0", "HALVORN_LOCATION=error"});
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
    // "hi" was typed and sent; nothing configured takes it, so the player hears the network text.
    const std::vector<std::string> dialogs = e2e::DialogMessages(info.run.err);
    EXPECT_NE(std::find(dialogs.begin(), dialogs.end(), "Network error. Please try again."), dialogs.end())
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

// The pages the options open, each layout on the demo stage: the about page (its plate at
// (200, 110) with the web, story and agreement buttons), the help page's model row with its
// question mark (the list at (120, 158)) and the mobile data page's fourteen bars (34 x 240 from
// (110, 236), one every 56 pixels) with the back buttons below.
TEST(InfoPagesE2ETest, TheOptionsPagesLayoutsDrawAsLaidOut) {
    {
        testsupport::TempDir dir;
        const e2e::DemoRun about = e2e::RunDemoLayout(dir, "HALVORN_DEMO_LAYOUT=Layout/About.npLayout", "", 30, "");
        ASSERT_TRUE(about.shot.ok) << about.err;
        e2e::ExpectSpots(about.shot, {{"the plate", 215, 520, e2e::kCream}, {"the title band", 210, 116, e2e::kNight}},
                         "about");
        EXPECT_GT(e2e::PixelsNear(about.shot, e2e::kCoral, 240, 450, 460, 506, 12), 2000u) << "the story button";
        EXPECT_GT(e2e::PixelsNear(about.shot, e2e::kCoral, 500, 450, 720, 506, 12), 2000u) << "the agreement";
    }
    {
        testsupport::TempDir dir;
        const e2e::DemoRun help = e2e::RunDemoLayout(dir, "HALVORN_DEMO_LAYOUT=Layout/QAndA_new_3.npLayout", "", 30, "");
        ASSERT_TRUE(help.shot.ok) << help.err;
        EXPECT_GT(e2e::PixelsNear(help.shot, e2e::Rgb{0xFA, 0x79, 0x21}, 130, 158, 190, 220, 12), 400u)
            << "the model row's question mark";
        EXPECT_GT(e2e::PixelsNear(help.shot, e2e::kCoral, 370, 558, 590, 614, 12), 2000u) << "the back button";
    }
    {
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
}

} // namespace

} // namespace InfoPagesE2ETestCases
