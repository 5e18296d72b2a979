// Whole-program keyboard tests: script text and keys reach the keyboard controller, and with no
// edit box taking input they are dropped with a log line that never holds the typed text.

#include "E2ESupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace KeyboardScriptTestCases {

namespace {

TEST(KeyboardScriptTest, InputWithoutAFocusedFieldIsDroppedAndNeverLogged) {
    testsupport::TempDir dir;
    const std::string script = dir.Write("script.txt", "1 text hunter2 s\xC3\xA9"
                                                       "cret\n"
                                                       "1 key Backspace\n"
                                                       "2 key Tab\n"
                                                       "2 key Return\n"
                                                       "3 text x\xFF"
                                                       "y\n"
                                                       "4 quit\n");
    e2e::RunResult run =
        e2e::RunHalvorn(dir, e2e::With({"--headless", "--fixed-step", "16", "--script", script}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(e2e::CountLines(run.err, "Script line 1: text dropped, no text field is focused"), 1u)
        << run.err;
    EXPECT_EQ(e2e::CountLines(run.err, "Script line 2: key Backspace dropped, no text field is focused"), 1u);
    EXPECT_EQ(e2e::CountLines(run.err, "Script line 3: unknown key 'Tab' ignored"), 1u) << run.err;
    EXPECT_EQ(e2e::CountLines(run.err, "Script line 4: key Return dropped, no text field is focused"), 1u);
    EXPECT_EQ(e2e::CountLines(run.err, "Script line 5: text dropped, no text field is focused"), 1u);
    EXPECT_EQ(run.err.find("hunter2"), std::string::npos) << "typed text must stay out of the log";
    EXPECT_EQ(run.err.find("cret"), std::string::npos);
}

// While a text field takes the keyboard, the run keys are the field's: none of them taps the screen
// or pauses. The name box of the text demo lies at 420..900 x 300..348; a finger on the jump half
// (720, 320) would land in it.
TEST(KeyboardScriptTest, RunKeysAreDroppedWhileAFieldEdits) {
    testsupport::TempDir dir;
    const e2e::DemoRun run = e2e::RunDemoLayout(dir, "HALVORN_DEMO_LAYOUT=Layout/Text.npLayout",
                                                "5 touch-down 1 600 324\n6 touch-up 1 600 324\n"
                                                "8 key Space\n8 key Up\n8 key Down\n8 key Escape\n9 text A\n",
                                                12, "");
    for (int line = 3; line <= 6; ++line) {
        EXPECT_EQ(e2e::CountLines(run.err, "Script line " + std::to_string(line) + ": key"), 1u) << line;
    }
    EXPECT_EQ(e2e::CountLines(run.err, "dropped, a text field is editing"), 4u) << run.err;
    // One tap, one typed letter, and the input ended as the stage closes; no other touch.
    const std::vector<std::string> expected = {
        "EditBoxTextChanged NotesBox", "MouseDown NameBox",    "MouseRise NameBox",   "MouseClick NameBox",
        "EditBoxTextChanged NameBox",  "EditBoxEnter NameBox", "EditBoxEnter NameBox"};
    EXPECT_EQ(run.events, expected) << run.err;
}

// The run keys in a run (seed 1, 16 ms steps: the runner is in place near frame 403). Space taps the
// jump half of the screen and the runner jumps; Down holds the slide half for half a second; Escape
// pauses, and Escape on the pause page resumes after its count-down of about three seconds (90
// animation frames of 33 ms).
TEST(KeyboardScriptTest, RunKeysJumpSlidePauseAndResume) {
    testsupport::TempDir dir;
    const std::string script = dir.Write("script.txt", "423 key Space\n"
                                                       "433 key Down\n"
                                                       "443 key Escape\n"
                                                       "463 key Escape\n"
                                                       "464 key P\n"
                                                       "683 quit\n");
    const std::string tracePath = dir.Path() + "/events.txt";
    const e2e::RunResult run =
        e2e::RunHalvorn(dir, e2e::With({"--headless", "--fixed-step", "16", "--seed", "1", "--script", script,
                                        "--trace-events", tracePath}));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<e2e::TraceLine> trace = e2e::ParseTrace(dir.Read("events.txt"));
    ASSERT_GT(e2e::FirstFrame(trace, "10/356", "Game"), 0);
    ASSERT_LT(e2e::FirstFrame(trace, "10/356", "Game"), 423) << "the run's main part starts before the keys";

    // The fingers land in the middle of each half of the 960 x 640 screen.
    EXPECT_EQ(e2e::CountLines(run.err, "IAManager: down id 1 at 720,320"), 1u) << run.err;
    EXPECT_EQ(e2e::CountLines(run.err, "IAManager: down id 2 at 240,320"), 1u) << run.err;
    EXPECT_EQ(e2e::Frames(trace, "10/336", "SceneMenu"), std::vector<int>{423});
    // The runner leaves the ground: its jump dust is asked for in the same step.
    EXPECT_EQ(e2e::FirstFrame(trace, "10/154", "SurroundEffect"), 423);
    EXPECT_EQ(e2e::Frames(trace, "10/337", "SceneMenu"), std::vector<int>{433});

    // One pause, one resume; P during the count-down changes nothing.
    EXPECT_EQ(e2e::CountLines(run.err, "Shell: pause key: the run pauses"), 1u) << run.err;
    EXPECT_EQ(e2e::CountLines(run.err, "Shell: pause key: taken by the pause page"), 2u) << run.err;
    EXPECT_EQ(e2e::Frames(trace, "5/85", "Game"), std::vector<int>{443});
    const std::vector<int> resumed = e2e::Frames(trace, "5/86", "Game");
    ASSERT_EQ(resumed.size(), 1u);
    EXPECT_NEAR(resumed[0], 463 + 190, 2);
}

} // namespace

} // namespace KeyboardScriptTestCases
