// Whole-program tests: each runs the halvorn binary headless, as a player or CI would.

#include "E2ESupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace HalvornBinaryTestCases {

namespace {

using e2e::AllBlack;
using e2e::CountLines;
using e2e::Png;
using e2e::ReadPng;
using e2e::RunHalvorn;
using e2e::RunResult;
using e2e::With;

// Checks the program from outside, through its exit status, the text it writes to stdout and
// stderr, and the PNG screenshots it leaves. Each test makes its own TempDir, puts scripts or
// content in it, hands flags and sometimes environment entries to RunHalvorn, and judges the
// RunResult that comes back; files must be read while that TempDir is alive. The statuses form a
// contract: 0 for a finished run, 2 for arguments or scripts refused at the start, 1 for failures
// such as a missing video driver or an unwritable screenshot. The case structs feed the
// parameterized tests, one row per run.
struct ScreenCase {
    const char* deviceClass;
    uint32_t width;
    uint32_t height;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ScreenCase. Without it a failing case would be reported as the raw bytes of the struct.
void PrintTo(const ScreenCase& c, std::ostream* os) {
    *os << "class " << c.deviceClass;
}

class ScreenshotTest : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ScreenshotTest, HeadlessRunWritesTheLastFrame) {
    testsupport::TempDir dir;
    const std::string shot = dir.Path() + "/out.png";
    // With a fixed step of 16 ms, 120 frames cover 1920 ms of virtual time, however long the
    // machine takes to run them.
    RunResult run = RunHalvorn(dir, With({"--headless", "--fixed-step", "16", "--frames", "120",
                                          "--device-class", GetParam().deviceClass, "--screenshot", shot}),
                               {e2e::kDemoStageEnv});
    ASSERT_EQ(run.status, 0) << run.err;
    // Both totals are 120 because nothing sends the application to the background;
    // ScriptedSessionRunsTheLifeCycleInOrder shows them drifting apart.
    EXPECT_NE(run.err.find("Shell: 120 loop steps, 120 frame steps"), std::string::npos) << run.err;
    Png png = ReadPng(shot);
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.width, GetParam().width);
    EXPECT_EQ(png.height, GetParam().height);
    // The demo stage draws on every screen class.
    EXPECT_FALSE(AllBlack(png));
}

INSTANTIATE_TEST_SUITE_P(Classes, ScreenshotTest,
                         ::testing::Values(ScreenCase{"2", 960, 640}, ScreenCase{"5", 1136, 640},
                                           ScreenCase{"1", 480, 320}));

// No --fixed-step is given, so the loop runs against the real clock, and --frames alone must end
// it after 6 steps.
TEST(HalvornBinary, RealTimeRunPacesAndStops) {
    testsupport::TempDir dir;
    RunResult run = RunHalvorn(dir, With({"--headless", "--frames", "6"}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("Shell: 6 loop steps, 6 frame steps"), std::string::npos) << run.err;
}

TEST(HalvornBinary, ScriptedSessionRunsTheLifeCycleInOrder) {
    testsupport::TempDir dir;
    const std::string shot = dir.Path() + "/tap.png";
    const std::string script = dir.Write("session.txt", "# a tap, a drag, a trip to the background\n"
                                                        "0 touch-down 1 480.9 320.2\n"
                                                        "1 touch-up 1 480 320\n"
                                                        "\n"
                                                        "3 touch-down 2 10 600\n"
                                                        "4 touch-move 2 200.5 600\n"
                                                        "5 resign-active\n"
                                                        "5 resign-active\n"
                                                        "7 touch-up 2 200 600\n"
                                                        "10 become-active\n"
                                                        "11 text hello there\n"
                                                        "11 key Return\n"
                                                        "12 open-url halvorn-test://open?x=1\n"
                                                        "14 screenshot " +
                                                            shot +
                                                            "\n"
                                                            "20 quit\n"
                                                            "20 touch-down 3 1 1\n");
    // The limit of 1000 frames is well above the script's quit at step 20, so a total of 20 loop
    // steps shows that the script ended the run.
    RunResult run = RunHalvorn(dir, With({"--headless", "--fixed-step", "16", "--frames", "1000", "--script",
                                          script, "--open-url", "halvorn-test://launch"}));
    ASSERT_EQ(run.status, 0) << run.err;
    // Steps 5 to 9 run while the application is in the background: the game is not stepped.
    EXPECT_NE(run.err.find("Shell: 20 loop steps, 15 frame steps"), std::string::npos) << run.err;
    // The script resigns twice at step 5, and the second request must change nothing, so the
    // message appears once.
    EXPECT_EQ(CountLines(run.err, "Application will resign active"), 1u) << run.err;
    // The script has one become-active, at step 10; the other message belongs to the start of the
    // run.
    EXPECT_EQ(CountLines(run.err, "Application did become active"), 2u) << run.err;
    EXPECT_NE(run.err.find("Script line 9: touch dropped"), std::string::npos) << run.err;
    // One message for the text line and one for the key line, both at step 11.
    EXPECT_EQ(CountLines(run.err, "no text field is focused"), 2u) << run.err;
    EXPECT_EQ(run.err.find("hello there"), std::string::npos) << "typed text must stay out of the log";
    Png png = ReadPng(shot);
    ASSERT_TRUE(png.ok);
    // The test passes no --device-class, and the picture has the same size as that of class 2 in
    // ScreenshotTest.
    EXPECT_EQ(png.width, 960u);
    EXPECT_EQ(png.height, 640u);
}

// A step line changes how far the virtual clock moves per loop step from the next step on: the
// logo, which lasts a fixed time, is over in fewer steps, at the same time on the clock (within one
// step). Without a virtual clock the line is only logged.
TEST(HalvornBinary, AScriptStepMovesTheVirtualClockFasterFromTheNextStep) {
    // Runs the game once, with a script if one is given, and returns the first frame at which the
    // trace shows the logo's event, paired with the log for failure messages. The frame limits
    // leave room for the same moment on either clock: 170 steps of 16 ms reach 2720 ms, and 80
    // steps with the faster clock reach 16 + 40 * 79 = 3176 ms.
    const auto logoOver = [](const std::string& script, int frames) {
        testsupport::TempDir dir;
        const std::string trace = dir.Path() + "/events.txt";
        std::vector<std::string> args = {"--headless",           "--fixed-step",   "16", "--frames",
                                         std::to_string(frames), "--trace-events", trace};
        if (!script.empty()) {
            args.insert(args.end(), {"--script", dir.Write("script.txt", script)});
        }
        const RunResult run = RunHalvorn(dir, With(args));
        // EXPECT rather than ASSERT, because GoogleTest's ASSERT macros return without a value and
        // cannot be used in a lambda that returns one.
        EXPECT_EQ(run.status, 0) << run.err;
        return std::make_pair(e2e::FirstFrame(e2e::ParseTrace(dir.Read("events.txt")), "10/368", "Logo"),
                              run.err);
    };
    const auto [plain, plainLog] = logoOver("", 170);
    const auto [stepped, steppedLog] = logoOver("0 step 40\n", 80);
    // The arithmetic below needs real frame numbers, so a result of 0 or less ends the test here
    // with the log.
    ASSERT_GT(plain, 0) << plainLog;
    ASSERT_GT(stepped, 0) << steppedLog;
    EXPECT_NE(steppedLog.find("Script line 1: the clock steps 40 ms from the next step on"),
              std::string::npos);
    // The clock before step f: 16 ms a step, or 16 ms for step 0 and 40 for each one after it.
    const int plainMs = 16 * (plain + 1);
    const int steppedMs = 16 + 40 * stepped;
    // Either clock can notice the end of the logo up to one step late, so the two times may differ
    // by less than the longer step. For example, frames 125 and 50 both give 2016 ms: 16 * 126 and
    // 16 + 40 * 50.
    EXPECT_LT(std::abs(plainMs - steppedMs), 40) << "logo over at step " << plain << " and " << stepped;
    // A step of 40 ms is 2.5 times as long as 16 ms, so the stepped run needs about 0.4 of the
    // frames, which is below half. With 125 plain frames the bound is 62, and 50 passes.
    EXPECT_LT(stepped, plain / 2);

    testsupport::TempDir dir;
    // Without --fixed-step the clock is real, so the step line is dropped with a message, and the
    // run still has to succeed.
    const RunResult paced = RunHalvorn(
        dir, With({"--headless", "--frames", "2", "--script", dir.Write("script.txt", "0 step 40\n")}));
    ASSERT_EQ(paced.status, 0) << paced.err;
    EXPECT_NE(paced.err.find("Script line 1: step dropped, the clock is not virtual"), std::string::npos)
        << paced.err;
}

// A line for step 0 takes effect before that step runs, so the totals stay at zero. No --frames is
// passed here, which leaves the quit line to end the run.
TEST(HalvornBinary, QuitBeforeTheFirstStep) {
    testsupport::TempDir dir;
    const std::string script = dir.Write("quit.txt", "0 quit\n");
    RunResult run = RunHalvorn(dir, With({"--headless", "--fixed-step", "16", "--script", script}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("Shell: 0 loop steps, 0 frame steps"), std::string::npos) << run.err;
}

// One refused command line and the exact first line of stderr expected for it.
struct UsageCase {
    std::vector<std::string> args;
    const char* firstLine;
};

void PrintTo(const UsageCase& c, std::ostream* os) {
    *os << c.firstLine;
}

class BadFlagTest : public ::testing::TestWithParam<UsageCase> {};

TEST_P(BadFlagTest, ExitsTwoWithOneLineAndUsage) {
    testsupport::TempDir dir;
    // The arguments go in as they stand, without With, so the row alone decides what the program
    // is given.
    RunResult run = RunHalvorn(dir, GetParam().args);
    EXPECT_EQ(run.status, 2);
    // Compares the whole first line, so extra words before or after the message fail too. If
    // stderr has no newline, find returns npos and substr yields all of it.
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')), GetParam().firstLine);
    EXPECT_NE(run.err.find("usage: halvorn"), std::string::npos);
    // The absence of this text from the log is the test's evidence that the arguments were refused
    // before any graphics start-up.
    EXPECT_EQ(run.err.find("OpenGL ES"), std::string::npos) << "no window may open";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadFlagTest,
    ::testing::Values(UsageCase{{"--headless", "--bogus"}, "halvorn: unknown flag '--bogus'"},
                      UsageCase{{"--device-class", "9"},
                                "halvorn: --device-class: '9' is not a device class from 1 to 5"},
                      UsageCase{{"--frames"}, "halvorn: --frames needs a value"},
                      UsageCase{{"--content", "/nonexistent/halvorn"},
                                "halvorn: --content: '/nonexistent/halvorn' is not a folder"}));

// A script that must be refused, with the message expected for it. The problem text begins with
// the number of the offending line.
struct ScriptCase {
    const char* text;
    const char* problem; // after "halvorn: FILE:"
};

void PrintTo(const ScriptCase& c, std::ostream* os) {
    *os << c.problem;
}

class BadScriptTest : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(BadScriptTest, ExitsTwoNamingTheLineBeforeTheWindowOpens) {
    testsupport::TempDir dir;
    const std::string script = dir.Write("bad.txt", GetParam().text);
    RunResult run = RunHalvorn(dir, With({"--headless", "--script", script}));
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "halvorn: " + script + ":" + GetParam().problem + "\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, BadScriptTest,
                         ::testing::Values(ScriptCase{"0 touch-down 1 2 3\n# ok\n2 tap 1 2 3\n",
                                                      "3: unknown verb 'tap'"},
                                           ScriptCase{"4 quit\n1 quit\n", "2: frame 1 comes after frame 4"},
                                           ScriptCase{"1 touch-up 1 2\n", "1: touch-up needs ID X Y"}));

// A script that cannot be read ends with status 2, like one that cannot be parsed, and not with
// the 1 of a runtime failure.
TEST(HalvornBinary, MissingScriptIsAUsageError) {
    testsupport::TempDir dir;
    RunResult run = RunHalvorn(dir, With({"--headless", "--script", dir.Path() + "/none.txt"}));
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("cannot read the script"), std::string::npos) << run.err;
}

TEST(HalvornBinary, HelpAndVersionExitZero) {
    testsupport::TempDir dir;
    RunResult help = RunHalvorn(dir, {"--help"});
    EXPECT_EQ(help.status, 0);
    // rfind with position 0 can match only at the start of the string, so this is a prefix test.
    // The text is expected on stdout, whereas the usage after a bad flag goes to stderr.
    EXPECT_EQ(help.out.rfind("usage: halvorn", 0), 0u) << help.out;
    RunResult version = RunHalvorn(dir, {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("halvorn ", 0), 0u) << version.out;
}

TEST(HalvornBinary, RuntimeFailuresExitOne) {
    testsupport::TempDir dir;
    // SDL cannot start video with a driver name it does not know. The flags themselves are valid,
    // so the status is 1 and not 2.
    RunResult noVideo =
        RunHalvorn(dir, With({"--headless", "--frames", "1"}), {"SDL_VIDEODRIVER=no-such-driver"});
    EXPECT_EQ(noVideo.status, 1) << noVideo.err;

    // The folder no/dir is never created, so the run gets through its frames but cannot save the
    // picture, and that failure must reach the exit status.
    RunResult unwritable = RunHalvorn(dir, With({"--headless", "--fixed-step", "16", "--frames", "3",
                                                 "--screenshot", dir.Path() + "/no/dir/x.png"}));
    EXPECT_EQ(unwritable.status, 1) << unwritable.err;
    EXPECT_NE(unwritable.err.find("cannot write"), std::string::npos) << unwritable.err;
}

// The number of log lines expected for a device class with or without the image file. Classes 3
// and 4 report one missing or one failed image; classes 2 and 5 expect neither message, even when
// the file is there.
struct FrameImageCase {
    const char* deviceClass;
    bool withImage;
    size_t missingLines;
    size_t failedLines; // the file is there but is no image
};

void PrintTo(const FrameImageCase& c, std::ostream* os) {
    *os << "class " << c.deviceClass << (c.withImage ? " with image" : " without image");
}

class TabletFrameImageTest : public ::testing::TestWithParam<FrameImageCase> {};

// The frame image is looked for once, on tablets only, though the check runs every frame step.
// A file that does not decode is reported as such, never as shown.
TEST_P(TabletFrameImageTest, LaidOnceOnTabletsOnly) {
    testsupport::TempDir dir;
    // This file makes the content folder exist in the cases without an image; a --content path
    // that is not a folder would be refused with status 2.
    dir.Write("content/keep.txt", "");
    if (GetParam().withImage) {
        // Plain text under a .png name: the file is found but cannot be decoded, which separates
        // the failed message from the missing one.
        dir.Write("content/Texture/UI/universal/universal.png", "not decoded yet");
    }
    RunResult run = RunHalvorn(dir, {"--content", dir.Path() + "/content", "--headless", "--fixed-step", "16",
                                     "--frames", "10", "--device-class", GetParam().deviceClass});
    ASSERT_EQ(run.status, 0) << run.err;
    // The run has 10 frames, so a check that reported on every frame would give 10 lines where at
    // most 1 is expected.
    EXPECT_EQ(CountLines(run.err, "Tablet frame image missing"), GetParam().missingLines) << run.err;
    EXPECT_EQ(
        CountLines(run.err, "Tablet frame image Texture/UI/universal/universal.png could not be loaded"),
        GetParam().failedLines)
        << run.err;
    EXPECT_EQ(CountLines(run.err, "laid over the game"), 0u) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Classes, TabletFrameImageTest,
                         ::testing::Values(FrameImageCase{"3", false, 1, 0}, FrameImageCase{"4", true, 0, 1},
                                           FrameImageCase{"2", true, 0, 0},
                                           FrameImageCase{"5", false, 0, 0}));

// On a tablet the frame image lies over the game: a thin border at the edges, and the running
// display (distance top left, pause button top right) inside it, not under it.
TEST(HalvornBinary, TabletFrameImageIsDrawnOverTheGame) {
    testsupport::TempDir dir;
    const std::string shot = dir.Path() + "/tablet.png";
    // The fixed step and the seed make the run repeatable, so that frame 493, 7888 ms into virtual
    // time, shows the running display that the pixel checks below look for.
    RunResult run = RunHalvorn(dir, With({"--headless", "--fixed-step", "16", "--frames", "493", "--seed",
                                          "3", "--mute", "--device-class", "3", "--screenshot", shot}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(CountLines(run.err, "Tablet frame image Texture/UI/universal/universal.png laid over the game"),
              1u)
        << run.err;
    Png png = ReadPng(shot);
    ASSERT_TRUE(png.ok);
    ASSERT_EQ(png.width, 1024u);
    // Reads one pixel from rows packed at 3 bytes a pixel: (5, 5) in a picture 1024 wide starts at
    // byte (5 * 1024 + 5) * 3 = 15375. The coordinates must lie inside the picture.
    auto at = [&](uint32_t x, uint32_t y) {
        const uint8_t* p = &png.rgb[(static_cast<size_t>(y) * png.width + x) * 3];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    // The border is compared exactly, once near the top left corner and once near the bottom
    // right.
    EXPECT_EQ(at(5, 5), (std::vector<int>{0x2E, 0x29, 0x4E}));
    EXPECT_EQ(at(1018, 762), (std::vector<int>{0x2E, 0x29, 0x4E}));
    // Pixels of a colour inside a rectangle of the screenshot.
    auto count = [&](uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1, e2e::Rgb c) {
        size_t n = 0;
        for (uint32_t y = y0; y < y1; ++y) {
            for (uint32_t x = x0; x < x1; ++x) {
                const std::vector<int> p = at(x, y);
                n += std::abs(p[0] - c.r) + std::abs(p[1] - c.g) + std::abs(p[2] - c.b) < 24 ? 1 : 0;
            }
        }
        return n;
    };
    // The distance's cream digits, and the pause button's coral face in its cream border.
    EXPECT_GT(count(12, 12, 260, 70, e2e::kCream), 40u);
    // Face and border are counted in the same rectangle of 92 by 98 pixels, 9016 in all. The
    // minimums are far below that, so they ask for the button to be visible rather than for an
    // exact drawing.
    EXPECT_GT(count(920, 12, 1012, 110, e2e::kCoral), 1000u);
    EXPECT_GT(count(920, 12, 1012, 110, e2e::kCream), 100u);
}

// A real window on an X server: the game runs, draws and shuts down in order when asked to quit
// (the same path as closing the window).
TEST(HalvornBinary, WindowedRunUnderXvfbShutsDownInOrder) {
    // A machine without xvfb-run reports the test as skipped, not as failed.
    if (!e2e::InPath("xvfb-run")) {
        GTEST_SKIP() << "xvfb-run is not installed";
    }
    testsupport::TempDir dir;
    const std::string script = dir.Write("quit.txt", "20 quit\n");
    // There is no --headless here: SDL is told to use X11, and xvfb-run -a supplies a virtual
    // server on a free display number. OpenAL Soft's null driver removes the need for a sound
    // device.
    RunResult run = RunHalvorn(dir, With({"--frames", "200", "--script", script}),
                               {"SDL_VIDEODRIVER=x11", "ALSOFT_DRIVERS=null"}, {"xvfb-run", "-a"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The total must appear exactly once, and 20 rather than the limit of 200 shows that the quit
    // request ended the run.
    EXPECT_EQ(CountLines(run.err, "Shell: 20 loop steps"), 1u) << run.err;
}

} // namespace

} // namespace HalvornBinaryTestCases
