// Whole-program test of the dialog service: an offline run whose revive finds too few crystals
// shows the lacking-currency box, which is drawn as its layout places it and answers its cancel
// button by declining the revive.

#include "E2ESupport.h"
#include "GameServerPeer.h"
#include "TestSupport.h"
#include "UpdateServerPeer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace DialogsE2ETestCases {

namespace {

using e2e::Count;
using e2e::ExpectSpots;
using e2e::FirstFrame;
using e2e::ParseTrace;
using e2e::TraceLine;

// Pixels near colour in the rectangle [x0, x1) x [y0, y1).
size_t CountNear(const e2e::Png& png, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1, e2e::Rgb colour) {
    return e2e::PixelsNear(png, colour, x0, y0, x1, y1, 24);
}

// The box's message runs and the overlay's spinner.
constexpr e2e::Rgb kMessageBlue{24, 132, 197};
constexpr e2e::Rgb kSpinner{200, 71, 58};

// Seed 1 with 16 ms steps: the runner is in place near frame 403. The short-crystals answer of the
// revive (5/386) raises the box, which has faded in 10 frames later. The box lies at (200..760,
// 140..500) on the 960 x 640 screen: a night title band (top 64 rows), a cream body, the confirm
// button (316..444, 414..478, sun) and the cancel button (516..644, 414..478, night with a cream
// cross through its centre).
TEST(DialogsE2ETest, TheShortCrystalsBoxShowsItsButtonsAndCancelDeclinesTheRevive) {
    testsupport::TempDir dir;
    const std::string shot = dir.Path() + "/box.png";
    const std::string script = dir.Write("script.txt", "443 post 5/386\n"
                                                       "473 screenshot " +
                                                           shot +
                                                           "\n"
                                                           "483 touch-down 3 600 430\n"
                                                           "485 touch-up 3 600 430\n"
                                                           "513 quit\n");
    const std::string tracePath = dir.Path() + "/events.txt";
    const e2e::RunResult run =
        e2e::RunHalvorn(dir, e2e::With({"--headless", "--fixed-step", "16", "--seed", "1", "--script", script,
                                        "--trace-events", tracePath}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("PopupGUI: Not enough crystals."), std::string::npos) << run.err;

    const e2e::Png png = e2e::ReadPng(shot);
    ASSERT_TRUE(png.ok);
    ExpectSpots(png,
                {
                    {"title band", 230, 170, e2e::kNight},
                    {"body", 240, 260, e2e::kCream},
                    {"body between buttons", 480, 446, e2e::kCream},
                    {"confirm plate", 326, 424, e2e::kSun},
                    {"cancel plate", 526, 424, e2e::kNight},
                    {"cancel cross", 580, 446, e2e::kCream},
                },
                "box");
    // The title's cream letters on the band and the message's blue letters in the body.
    EXPECT_GT(CountNear(png, 220, 148, 740, 200, e2e::kCream), 100u);
    EXPECT_GT(CountNear(png, 220, 216, 740, 396, kMessageBlue), 300u);
    // The translucent mask darkens the lit water below the box toward night.
    const e2e::Rgb water = e2e::PixelAt(png, 100, 600);
    EXPECT_LT(water.r + water.g + water.b, 3 * 160);

    // The cancel button declined the revive once, after the box had been raised.
    const std::vector<TraceLine> trace = ParseTrace(dir.Read("events.txt"));
    const int raised = FirstFrame(trace, "5/386", "Game");
    const int declined = FirstFrame(trace, "5/385", "Game");
    ASSERT_GT(raised, 0);
    EXPECT_GT(declined, raised);
    EXPECT_EQ(Count(trace, "5/385", "Game"), 1u);
}

// An update server that finds the build too old (result 104) answers early in the start-up: the
// one-button box, drawn as its layout places it (the title band at (200..760, 140..204), the
// message between (220..740, 216..396), the confirm button alone at (416..544, 414..478), no second
// button), waits for its button, whose press lets the start-up go on to the main menu's world.
TEST(DialogsE2ETest, AnOutdatedBuildShowsAOneButtonBoxWhoseConfirmLetsTheStartUpGoOn) {
    testpeers::UpdateServerPeer updates;
    updates.SetDefaultAnswer(testpeers::UpdatePeerAnswer::Result(104));
    ASSERT_TRUE(updates.StartThread());
    testsupport::TempDir dir;
    const std::string shot = dir.Path() + "/box.png";
    // The version check goes out as the start-up begins; its answer opens the box.
    const std::vector<e2e::HoldRelease> holds = {
        {190, dir.Path() + "/checked", [&updates] { return updates.RequestCount() >= 1; }}};
    const std::string script = dir.Write("script.txt", e2e::WithHolds("203 screenshot " + shot +
                                                                          "\n"
                                                                          "213 touch-down 3 480 446\n"
                                                                          "215 touch-up 3 480 446\n"
                                                                          "243 quit\n",
                                                                      holds));
    const e2e::RunResult run = e2e::RunReleasing(
        dir, e2e::With({"--headless", "--update-server", "127.0.0.1:" + std::to_string(updates.Port()),
                        "--fixed-step", "16", "--seed", "1", "--script", script, "--trace-events",
                        dir.Path() + "/events.txt"}), {},
        holds);
    updates.Stop();
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("PopupGUI: This version is too old. Please download the latest one."),
              std::string::npos)
        << run.err;

    const e2e::Png png = e2e::ReadPng(shot);
    ASSERT_TRUE(png.ok);
    ExpectSpots(png,
                {
                    {"title band", 230, 170, e2e::kNight},
                    {"body", 240, 260, e2e::kCream},
                    {"confirm plate", 426, 424, e2e::kSun},
                    {"where a first of two would be", 326, 424, e2e::kCream},
                    {"where a second of two would be", 600, 446, e2e::kCream},
                },
                "one-button box");
    // The title's cream letters on the band, the message's blue letters in the body, and no letter
    // cut at the message's ends or running into the button row.
    EXPECT_GT(CountNear(png, 220, 148, 740, 200, e2e::kCream), 100u);
    EXPECT_GT(CountNear(png, 220, 216, 740, 396, kMessageBlue), 300u);
    EXPECT_EQ(CountNear(png, 205, 216, 221, 396, kMessageBlue), 0u);
    EXPECT_EQ(CountNear(png, 739, 216, 755, 396, kMessageBlue), 0u);
    EXPECT_EQ(CountNear(png, 220, 396, 740, 495, kMessageBlue), 0u);

    // The press ended the update step, and the start-up went on.
    const std::vector<TraceLine> trace = ParseTrace(dir.Read("events.txt"));
    EXPECT_GE(FirstFrame(trace, "10/359", "Logo"), 215) << run.err;
}

// An online run whose analyser (laid over the shipped one through the update folder) counts
// anything under 100 frames a second as low, with batches of one sample and a verdict at the first
// low batch, and whose server samples every second, finds its frame rate low at the second sample
// after the start of play (frame 578): the frame-rate toast slides in for 4 seconds. The pause page then
// quits the run; the settlement stays unanswered, so the wait overlay stays up: blank for its first second,
// then its panel (330..630, 240..400) with the spinner centred at (480, 288) and the waiting text below it.
TEST(DialogsE2ETest, ALowFrameRateToastAndTheWaitOverlayOfAQuitOnlineRun) {
    testpeers::GameServerPeer peer;
    peer.UseDemoAccount();
    peer.SetRunReplies({0, 5, 0, 0, 0}, 20);
    testpeers::PeerConfigSet config = testpeers::GameServerPeerConfig::DemoSet();
    config.common.fpsControl = {1, 1000, 1, 1};
    // The account's start flight is offered rather than used: its sprint would hold back the samples.
    config.common.value13 = 0;
    peer.SetConfig(config);
    peer.HoldReplies(114);
    ASSERT_TRUE(peer.StartThread());
    testsupport::TempDir dir;
    e2e::WriteTutorialDone(dir);
    dir.Write("home/Library/Caches/Upgrade/Config/FpsAnalyzeInfo.xml",
              "<FpsAnalyze><Info WholeSample=\"1\" ExSample=\"1\" Threshold=\"100\" Threshold_High=\"100\" "
              "Threshold_Low=\"100\" TestTime=\"2\"/></FpsAnalyze>\n");
    dir.Write("home/Library/Caches/Upgrade/Upgrade.list", "Config/FpsAnalyzeInfo.xml\n");
    const std::string toast = dir.Path() + "/toast.png";
    const std::string blank = dir.Path() + "/blank.png";
    const std::string waiting = dir.Path() + "/waiting.png";
    // The menu starts the run once the login's and the hall's requests are answered; play starts
    // with the answer to the run's start (400), asked for about frame 345.
    std::vector<e2e::HoldRelease> holds = e2e::HallHolds(dir, peer);
    holds.push_back(e2e::AnsweredHold(dir, 420, peer, testpeers::kStartRunCmd, 2));
    const std::string script = dir.Write("script.txt", e2e::WithHolds("728 screenshot " + toast +
                                                           "\n"
                                                           "733 post 5/85\n"
                                                           "753 touch-down 3 480 420\n"
                                                           "755 touch-up 3 480 420\n"
                                                           "803 screenshot " +
                                                           blank +
                                                           "\n"
                                                           "838 screenshot " +
                                                           waiting +
                                                           "\n"
                                                           "843 quit\n",
                                                                      holds));
    const e2e::RunResult run = e2e::RunReleasing(
        dir,
        e2e::With({"--headless", "--server", "127.0.0.1:" + std::to_string(peer.Port()), "--server-login", "runner",
                   "--fixed-step", "16", "--seed", "1", "--script", script}), {},
        holds);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(e2e::CountLines(run.err, "PopupGUI: tip: The frame rate is low: effects were lowered."), 1u)
        << run.err;

    // The toast: a night strip at (100..860, 140..196) under the run's top rows (away from its
    // buttons along the foot), its cream letters inside it with room at both ends (inside the
    // strip's rim).
    const e2e::Png toastPng = e2e::ReadPng(toast);
    ASSERT_TRUE(toastPng.ok);
    ExpectSpots(toastPng,
                {
                    {"strip's left end", 110, 150, e2e::kNight},
                    {"strip's right end", 850, 186, e2e::kNight},
                },
                "toast");
    EXPECT_GT(CountNear(toastPng, 116, 144, 844, 192, e2e::kCream), 300u);
    EXPECT_EQ(CountNear(toastPng, 108, 150, 124, 186, e2e::kCream), 0u);
    EXPECT_EQ(CountNear(toastPng, 836, 150, 852, 186, e2e::kCream), 0u);

    // Within its first second the overlay shows nothing: no panel, no bare text over the run.
    const e2e::Png blankPng = e2e::ReadPng(blank);
    ASSERT_TRUE(blankPng.ok);
    EXPECT_EQ(CountNear(blankPng, 330, 240, 336, 400, e2e::kCream), 0u);
    EXPECT_FALSE(e2e::Near(e2e::PixelAt(blankPng, 340, 250), e2e::kNight, 16));
    EXPECT_EQ(CountNear(blankPng, 330, 336, 630, 384, e2e::kCream), 0u);

    // Then the panel, the spinner in its upper part and the text in its lower part, apart; the
    // toast is still up above it.
    const e2e::Png waitingPng = e2e::ReadPng(waiting);
    ASSERT_TRUE(waitingPng.ok);
    ExpectSpots(waitingPng,
                {
                    {"panel", 340, 250, e2e::kNight},
                    {"panel border", 333, 300, e2e::kCream},
                    {"spinner", 480, 288, kSpinner},
                    {"between spinner and text", 480, 330, e2e::kNight},
                    {"toast", 110, 150, e2e::kNight},
                },
                "overlay");
    EXPECT_GT(CountNear(waitingPng, 340, 336, 620, 384, e2e::kCream), 100u);
    EXPECT_EQ(CountNear(waitingPng, 340, 336, 620, 384, kSpinner), 0u);
    EXPECT_EQ(CountNear(waitingPng, 340, 250, 620, 320, e2e::kCream), 0u);
}

} // namespace

} // namespace DialogsE2ETestCases
