// Whole-program tests of the login page as the start-up road reaches it (nothing pressed by
// itself): the buttons the installed messaging apps allow, the debug button of --debug-login, a
// failed platform login's box over the page and a game server's refusal box; each drawn as
// Layout/Splash.npLayout places it.

#include "E2ESupport.h"
#include "GameServerPeer.h"
#include "MessagingAppPeer.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace LoginPageE2ETestCases {

namespace {

// With 16 ms steps the logo ends near frame 142 and the login panel has faded in ten frames later.
constexpr int kPageShot = 200;

// The login page on the 960 x 640 screen: the messaging-app buttons (290..450 and 510..670, or
// the Zimo one alone at 400..560, rows 410..470), the debug button (150..310) and the guest button
// (370..590) on rows 530..590, all coral plates; the night title (230..730, 70..160), the grass
// hills at the bottom corners and the sky above them.
constexpr e2e::Rgb kGrass{0x9B, 0xC5, 0x3D};

// The message box over the page: its night title band, cream body and sun confirm button.
const std::vector<e2e::Spot> kBoxSpots = {
    {"title band", 230, 170, e2e::kNight},
    {"body", 240, 260, e2e::kCream},
    {"confirm plate", 426, 424, e2e::kSun},
};

bool CoralAt(const e2e::Png& png, uint32_t x, uint32_t y) {
    return e2e::Near(e2e::PixelAt(png, x, y), e2e::kCoral, 16);
}

// No Ostrell app: the Zimo button stands alone, and --debug-login adds the debug button. A tap on
// the Zimo button finds no Zimo app either, so the login takes the web road, which fails without a
// network: its failure box comes over the page.
TEST(LoginPageE2ETest, WithoutOstrellTheZimoButtonStandsAloneAndItsFailureBoxCovers) {
    testsupport::TempDir dir;
    const std::string page = dir.Path() + "/page.png";
    const std::string box = dir.Path() + "/box.png";
    const std::string script =
        dir.Write("script.txt", std::to_string(kPageShot) + " screenshot " + page +
                                    "\n210 touch-down 1 480 440\n212 touch-up 1 480 440\n"
                                    "240 screenshot " +
                                    box + "\n");
    const e2e::RunResult run =
        e2e::RunHalvorn(dir,
                        e2e::With({"--headless", "--debug-login", "--fixed-step", "16", "--seed", "1",
                                   "--frames", "241", "--script", script}),
                        {"HALVORN_AUTO_LOGIN="});
    ASSERT_EQ(run.status, 0) << run.err;

    const e2e::Png png = e2e::ReadPng(page);
    ASSERT_TRUE(png.ok);
    e2e::ExpectSpots(png,
                     {
                         {"Zimo alone", 410, 420, e2e::kCoral},
                         {"debug", 160, 540, e2e::kCoral},
                         {"guest", 380, 540, e2e::kCoral},
                         {"left hill", 30, 620, kGrass},
                         {"right hill", 930, 620, kGrass},
                     },
                     "page");
    // No Ostrell button left of the Zimo one, nor a second Zimo button right of it.
    EXPECT_FALSE(CoralAt(png, 300, 420));
    EXPECT_FALSE(CoralAt(png, 660, 420));
    // The title's night letters.
    EXPECT_GT(e2e::PixelsNear(png, e2e::kNight, 230, 70, 730, 160, 24), 500u);

    EXPECT_EQ(e2e::CountLines(run.err, "PopupGUI: Zimo could not reach the network."), 1u) << run.err;
    const e2e::Png covered = e2e::ReadPng(box);
    ASSERT_TRUE(covered.ok);
    e2e::ExpectSpots(covered, kBoxSpots, "box");
    // The box's mask darkens the uncovered Zimo button.
    EXPECT_FALSE(CoralAt(covered, 410, 420));
}

// The Ostrell app is installed: both messaging-app buttons side by side, and without --debug-login
// no debug button.
TEST(LoginPageE2ETest, WithOstrellBothAppsAreOfferedAndNoDebugButton) {
    testsupport::TempDir dir;
    e2e::ScopedURLRegistry registry(dir);
    testpeers::MessagingAppPeer ostrell(testpeers::MessagingApp::Ostrell);
    ASSERT_TRUE(ostrell.Start());
    const std::string page = dir.Path() + "/page.png";
    const e2e::RunResult run =
        e2e::RunHalvorn(dir,
                        e2e::With({"--headless", "--fixed-step", "16", "--seed", "1", "--frames",
                                   std::to_string(kPageShot + 1), "--screenshot", page}),
                        {"HALVORN_AUTO_LOGIN="});
    ASSERT_EQ(run.status, 0) << run.err;
    const e2e::Png png = e2e::ReadPng(page);
    ASSERT_TRUE(png.ok);
    e2e::ExpectSpots(png,
                     {
                         {"Ostrell", 300, 420, e2e::kCoral},
                         {"Zimo", 660, 420, e2e::kCoral},
                         {"guest", 380, 540, e2e::kCoral},
                     },
                     "page");
    // Between the two buttons lies the sky; where the debug button would be, no plate.
    EXPECT_FALSE(CoralAt(png, 480, 420));
    EXPECT_FALSE(CoralAt(png, 160, 540));
}

// A saved Zimo login (--server-login) is replayed once the logo has ended, and the game server
// refuses it because new accounts are closed: the refusal's box with its code, over the page.
TEST(LoginPageE2ETest, AGameServerRefusalShowsItsBoxOverThePage) {
    testpeers::GameServerPeer server;
    testpeers::PeerLoginReply refusal;
    refusal.result = -12;
    server.SetLoginReply(refusal);
    ASSERT_TRUE(server.StartThread());
    testsupport::TempDir dir;
    const std::string box = dir.Path() + "/box.png";
    // The run holds until the peer has answered the login, whose refusal's box the picture shows.
    const std::vector<e2e::HoldRelease> holds = {
        e2e::AnsweredSentHold(dir, "refused", 200, e2e::kLoginSentLine, server, {{100, 1}})};
    const e2e::RunResult run =
        e2e::RunReleasing(dir,
                          e2e::With({"--headless", "--server", "127.0.0.1:" + std::to_string(server.Port()),
                                     "--server-login", "closed-account", "--fixed-step", "16", "--seed", "1",
                                     "--frames", std::to_string(kPageShot + 40), "--screenshot", box, "--script",
                                     dir.Write("script.txt", e2e::WithHolds("", holds))}),
                          {"HALVORN_AUTO_LOGIN="}, holds);
    server.Stop();
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(e2e::CountLines(run.err, "PopupGUI: New accounts are closed for now.(-12)"), 1u) << run.err;
    const e2e::Png png = e2e::ReadPng(box);
    ASSERT_TRUE(png.ok);
    e2e::ExpectSpots(png, kBoxSpots, "box");
}

} // namespace

} // namespace LoginPageE2ETestCases
