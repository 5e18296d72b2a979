// Whole-program keyboard tests: script text and keys reach the keyboard controller, and with no
// edit box taking input they are dropped with a log line that never holds the typed text.

#include "E2ESupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>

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

} // namespace

} // namespace KeyboardScriptTestCases
