// Whole-program input tests: scripted touches go through the shell and the game's input hooks
// and reach the interaction manager, which logs each one it receives.

#include "E2ESupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace InputE2ETestCases {

namespace {

struct ScriptRun {
    int status = -1; // exit status, or 128 + signal
    std::string err;
};

// halvorn headless on a fixed step, with the script, a home folder in dir and the build's content.
ScriptRun RunScript(const testsupport::TempDir& dir, const std::string& script) {
    const std::string scriptPath = dir.Write("script.txt", script);
    e2e::RunResult result =
        e2e::RunHalvorn(dir, e2e::With({"--headless", "--fixed-step", "16", "--script", scriptPath}));
    return ScriptRun{result.status, result.err};
}

struct InputCase {
    const char* name;
    const char* script;
    std::vector<std::string> lines;  // each in this order in the log
    std::vector<std::string> absent; // none of these
};

void PrintTo(const InputCase& c, std::ostream* os) {
    *os << c.name;
}

class ScriptedInputTest : public ::testing::TestWithParam<InputCase> {};

TEST_P(ScriptedInputTest, TouchesReachTheInteractionManager) {
    testsupport::TempDir dir;
    const InputCase& c = GetParam();
    ScriptRun run = RunScript(dir, c.script);
    ASSERT_EQ(run.status, 0) << run.err;
    size_t at = 0;
    for (const std::string& line : c.lines) {
        const size_t found = run.err.find(line + "\n", at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << run.err;
        at = found + line.size();
    }
    for (const std::string& line : c.absent) {
        EXPECT_EQ(run.err.find(line), std::string::npos) << line << "\n" << run.err;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptedInputTest,
    ::testing::Values(
        InputCase{"Tap",
                  "0 touch-down 1 480 320\n1 touch-up 1 485 322\n3 quit\n",
                  {"IAManager: down id 1 at 480,320", "IAManager: up id 1 at 485,322",
                   "IAManager: click id 1 at 485,322"},
                  {}},
        // Render pixels are truncated; an up 190 pixels from its down is no click.
        InputCase{"Drag",
                  "0 touch-down 2 10.9 600\n1 touch-move 2 200.5 600.7\n2 touch-up 2 200 600\n4 quit\n",
                  {"IAManager: down id 2 at 10,600", "IAManager: move id 2 at 200,600",
                   "IAManager: up id 2 at 200,600"},
                  {"click"}},
        // About 0.6 s of game frames between down and up: too slow for a click.
        InputCase{"LongPress",
                  "0 touch-down 3 50 50\n40 touch-up 3 50 50\n41 quit\n",
                  {"IAManager: down id 3 at 50,50", "IAManager: up id 3 at 50,50"},
                  {"click"}}),
    [](const ::testing::TestParamInfo<InputCase>& info) { return std::string(info.param.name); });

} // namespace

} // namespace InputE2ETestCases
