// Whole-program test of the tutorial run: a fresh home logged in online is offered it on the tutorial
// start page, whose start the harness presses; scripted taps end the welcome, press the jump and
// slide guides, jump a gap and a monster and slide under a pipe; the runner runs off at the finish
// flag, the finish box leads into a normal run, and the next launch in the same home goes straight
// to normal runs.

#include "E2ESupport.h"
#include "GameServerPeer.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace TutorialRunE2ETestCases {

namespace {

// Seed 1, 16 ms steps, online on a fresh home: the opening comic, then the tutorial start page at
// frame 521, pressed 1.5 s later; the tutorial's world is built at frame 624. The welcome (lesson 1)
// shows at 650 and a tap after its first 1.5 s ends it; the jump lesson (2) shows at 834 and its
// guide (bottom right) at 928; the player jumps the second gap at 1063; the slide lesson (3) shows
// at 1147, its guide (bottom left) at 1241; the player holds the slide side under the second pipe,
// jumps the monster at 1592 and ends the last lesson (5) with a tap at 1730. The camera stops at
// the end of the course and the runner runs off past the middle of the screen; the finish box
// follows the banner, and its "To the hall" button leaves the tutorial.
const char* const kScript = "758 touch-down 3 480 320\n"
                            "761 touch-up 3 480 320\n"
                            "788 screenshot SIGN\n"
                            "935 screenshot GUIDE\n"
                            "938 touch-down 4 832 512\n"
                            "941 touch-up 4 832 512\n"
                            "1063 touch-down 5 760 300\n"
                            "1066 touch-up 5 760 300\n"
                            "1248 touch-down 6 128 512\n"
                            "1252 touch-up 6 128 512\n"
                            "1323 touch-down 7 200 300\n"
                            "1378 touch-up 7 200 300\n"
                            "1592 touch-down 8 760 300\n"
                            "1595 touch-up 8 760 300\n"
                            "1730 touch-down 9 480 320\n"
                            "1733 touch-up 9 480 320\n"
                            "2033 screenshot FINISH\n"
                            "2038 touch-down 10 605 450\n"
                            "2041 touch-up 10 605 450\n";

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

// Pixels of a colour in a rectangle of the screenshot.
size_t Pixels(const e2e::Png& png, const e2e::Rgb& colour, uint32_t x0, uint32_t y0, uint32_t x1,
              uint32_t y1) {
    size_t n = 0;
    for (uint32_t y = y0; y < y1; ++y) {
        for (uint32_t x = x0; x < x1; ++x) {
            n += e2e::Near(e2e::PixelAt(png, x, y), colour, 16) ? 1 : 0;
        }
    }
    return n;
}

// The frame of the first trace line of an event and receiver ("5/96 Game"), or -1.
long FirstFrame(const std::string& trace, const std::string& event) {
    const size_t at = trace.find(" " + event + "\n");
    if (at == std::string::npos) {
        return -1;
    }
    const size_t start = trace.rfind('\n', at);
    return std::stol(trace.substr(start == std::string::npos ? 0 : start + 1));
}

// The text of the script file at path; none when path is empty.
std::string TutorialText(const std::string& path) {
    if (path.empty()) {
        return "";
    }
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// How often an online launch holds for the peer to catch up with what it was sent.
constexpr int kTutorialCaughtUpEvery = 20;

// The tutorial's own course: only the tutorial run spawns it.
constexpr const char* kTutorialCourse = "SpawnLevel: Level/T_101.npCourse.bin";

// One online launch of the home in dir against a fresh demo-account peer, with the stock tutorial
// setting (the tutorial while it is not done).
e2e::RunResult RunTutorialOnline(const testsupport::TempDir& dir, int frames, const std::string& trace,
                                 const std::string& script) {
    testpeers::GameServerPeer peer;
    peer.UseDemoAccount();
    peer.SetRunReplies({0, 5, 0, 0, 0}, 20);
    if (!peer.StartThread()) {
        ADD_FAILURE() << "the game-server peer did not start";
        return {};
    }
    // The login, the tutorial's offer and the normal run's start are answers that come in real
    // time: the run holds every kTutorialCaughtUpEvery frames until the peer has answered all it was
    // sent (the game's clock stops meanwhile), so the taps find each page on its frame.
    e2e::Started started;
    const std::vector<e2e::HoldRelease> holds = e2e::CaughtUpHolds(
        dir, "caught-up-" + std::to_string(frames), started, peer.Port(), [&peer] { peer.Frames(); },
        kTutorialCaughtUpEvery, frames - kTutorialCaughtUpEvery, kTutorialCaughtUpEvery);
    const std::string held =
        dir.Write("held-" + std::to_string(frames) + ".txt", e2e::WithHolds(TutorialText(script), holds));
    const std::vector<std::string> args = e2e::OnlineRunArgs(peer.Port(), frames, trace, held);
    started = e2e::StartHalvorn(dir, e2e::With(args), {"HALVORN_TUTORIAL="});
    return e2e::WaitHalvornReleasing(started, holds);
}

TEST(TutorialRunE2ETest, AFreshPlayerPlaysTheTutorialThroughAndThenRunsNormally) {
    testsupport::TempDir dir;
    const std::string sign = dir.Path() + "/sign.png";
    const std::string finish = dir.Path() + "/finish.png";
    const std::string guide = dir.Path() + "/guide.png";
    const std::string script = dir.Write(
        "tutorial.txt", Replace(Replace(Replace(kScript, "SIGN", sign), "FINISH", finish), "GUIDE", guide));
    const std::string trace = dir.Path() + "/events.txt";
    // The normal run that follows runs in near frame 2306.
    const e2e::RunResult run = RunTutorialOnline(dir, 2400, trace, script);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string events = dir.Read("events.txt");
    // The tutorial start page came up and its start began the tutorial run, once.
    EXPECT_GT(e2e::CountLines(events, " TutorialStart\n"), 0u);
    EXPECT_EQ(e2e::CountLines(run.err, kTutorialCourse), 1u) << run.err;

    // Five lessons stop the run, each pausing it; the guides make the lessons' jump and slide.
    EXPECT_EQ(e2e::CountLines(events, " 10/347 TutorialUI\n"), 5u);
    EXPECT_EQ(e2e::CountLines(events, " 5/84 Game\n"), 5u);
    EXPECT_EQ(e2e::CountLines(events, " 5/99 TutorialPlayer\n"), 1u);
    EXPECT_EQ(e2e::CountLines(events, " 5/100 TutorialPlayer\n"), 1u);
    // The hints showed while the runner passed their markers.
    EXPECT_GT(e2e::CountLines(events, " 10/105 TutorialUI\n"), 0u);
    EXPECT_GT(e2e::CountLines(events, " 10/106 TutorialUI\n"), 0u);
    // Nothing killed the runner.
    EXPECT_EQ(e2e::CountLines(events, " 5/56 Game\n"), 0u);
    EXPECT_EQ(e2e::CountLines(events, " 10/103 TutorialUI\n"), 0u);

    // The end: the courses' end (5/97) stops the camera, the runner's run-off ends the tutorial
    // (5/96), the page shows the finish (10/104), and "To the hall" leaves it (5/87).
    const long coursesEnd = FirstFrame(events, "5/97 Camera");
    const long finished = FirstFrame(events, "5/96 Game");
    const long shown = FirstFrame(events, "10/104 TutorialUI");
    const long left = FirstFrame(events, "5/87 Game");
    ASSERT_GT(coursesEnd, 0);
    EXPECT_GT(finished, coursesEnd);
    EXPECT_EQ(shown, finished);
    EXPECT_EQ(left, 2041);
    // A normal run follows: its intro's run-in (10/354), which the tutorial has none of.
    const long normalRunIn = FirstFrame(events, "10/354 Game");
    EXPECT_GT(normalRunIn, left);

    // The lesson sign ahead of the runner: its sun board, right of the middle.
    const e2e::Png signShot = e2e::ReadPng(sign);
    ASSERT_TRUE(signShot.ok);
    EXPECT_GT(Pixels(signShot, e2e::kSun, 560, 190, 800, 320), 200u);
    // The jump guide's word stays on its coral disc (centred at (832, 512), its coral within 44 px of
    // the centre): no cream letter reaches the sun ring around it. (Above row 464 lies the lesson
    // box's cream rim.)
    const e2e::Png guideShot = e2e::ReadPng(guide);
    ASSERT_TRUE(guideShot.ok);
    size_t onDisc = 0;
    size_t offDisc = 0;
    for (uint32_t y = 464; y < 576; ++y) {
        for (uint32_t x = 768; x < 896; ++x) {
            if (e2e::Near(e2e::PixelAt(guideShot, x, y), e2e::kCream, 16)) {
                const int dx = static_cast<int>(x) - 832;
                const int dy = static_cast<int>(y) - 512;
                (dx * dx + dy * dy > 44 * 44 ? offDisc : onDisc) += 1;
            }
        }
    }
    EXPECT_GT(onDisc, 50u) << "the word on the disc";
    EXPECT_EQ(offDisc, 0u) << "letters over the ring";
    // The finish box: its two coral buttons.
    const e2e::Png finishShot = e2e::ReadPng(finish);
    ASSERT_TRUE(finishShot.ok);
    EXPECT_GT(Pixels(finishShot, e2e::kCoral, 240, 414, 470, 486), 8000u);
    EXPECT_GT(Pixels(finishShot, e2e::kCoral, 490, 414, 720, 486), 8000u);

    // The done flag was saved in the home: the next launch goes straight to a normal run.
    const std::string againTrace = dir.Path() + "/again.txt";
    const e2e::RunResult again = RunTutorialOnline(dir, 500, againTrace, "");
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(e2e::CountLines(again.err, kTutorialCourse), 0u) << again.err;
    const std::string againEvents = dir.Read("again.txt");
    EXPECT_GT(FirstFrame(againEvents, "10/354 Game"), 0);
    EXPECT_EQ(e2e::CountLines(againEvents, " TutorialUI\n"), 0u);
}

} // namespace

} // namespace TutorialRunE2ETestCases
