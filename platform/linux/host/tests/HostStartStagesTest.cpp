#include "HostStartStages.h"
#include "HostLog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

namespace HostStartStagesTestCases {

namespace {

std::vector<std::string> gLines;

void Collect(const char* line) {
    gLines.emplace_back(line);
}

class StartStages : public ::testing::Test {
protected:
    StartStages() {
        gLines.clear();
        host::SetLogLineSink(&Collect);
    }
    ~StartStages() override {
        host::SetLogLineSink(nullptr);
        unsetenv("HALVORN_START_STAGES");
    }
};

TEST_F(StartStages, SilentUnlessAskedFor) {
    for (const char* value : {"", "0", "yes"}) {
        setenv("HALVORN_START_STAGES", value, 1);
        host::MarkStartStage("quiet");
    }
    unsetenv("HALVORN_START_STAGES");
    host::MarkStartStage("quiet");
    EXPECT_TRUE(gLines.empty());
}

// Each mark names its stage and gives its time, its faults and the totals since the process began.
TEST_F(StartStages, EachMarkLogsItsStage) {
    setenv("HALVORN_START_STAGES", "1", 1);
    host::MarkStartStage("first");
    // A stage that touches fresh memory: its faults are counted.
    std::vector<char> touched(1 << 20);
    for (size_t i = 0; i < touched.size(); i += 4096) {
        touched[i] = 1;
    }
    host::MarkStartStage("second");
    ASSERT_EQ(gLines.size(), 2u);
    const std::regex line(
        R"(Start stage (\w+): ([\d.]+) ms \(at ([\d.]+) ms\), (\d+) faults \(main thread (\d+), )"
        R"(in all (\d+)\), main thread cpu ([\d.]+) ms)");
    std::smatch first;
    std::smatch second;
    ASSERT_TRUE(std::regex_search(gLines[0], first, line)) << gLines[0];
    ASSERT_TRUE(std::regex_search(gLines[1], second, line)) << gLines[1];
    EXPECT_EQ(first[1], "first");
    EXPECT_EQ(second[1], "second");
    // The first stage began with the process, so its time is where it ends.
    EXPECT_EQ(first[2], first[3]);
    EXPECT_GE(std::stod(second[3]), std::stod(first[3]));
    EXPECT_EQ(std::stol(second[6]), std::stol(first[6]) + std::stol(second[4]));
    EXPECT_GE(std::stol(second[4]), 1);
}

} // namespace

} // namespace HostStartStagesTestCases
