// Whole-program tests of local files that are damaged, forged or cannot be written: the start goes
// on with a log line for each, and nothing crashes.

#include "E2ESupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace LocalFilesSafetyE2ETestCases {

namespace {

using e2e::CountLines;
using e2e::RunHalvorn;
using e2e::RunResult;
using e2e::With;

// A start that waits on a FIFO never ends by itself.
const std::vector<std::string> kTimeout = {"timeout", "-k", "5", "120"};

bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

using e2e::Exists;

// Through the update folder: the intro comic's layout is cut short and the language table is
// 16 MiB of zero bytes; both give way to the shipped files. In the caches: the options file is of
// another version, and a save that died before its rename left its temporary file. Seed 1 with
// 16 ms steps: the run world is built at frame 249 and the comic is asked for soon after; the
// shipped comic plays and the runner runs in after it.
TEST(LocalFilesSafetyE2E, ForgedAndLeftoverFilesLeaveTheRunGoing) {
    testsupport::TempDir dir;
    dir.Write("home/Library/Caches/Upgrade/Upgrade.list",
              "GUI/Language.csv\nLayout/GameStartComic.npLayout\n");
    dir.Write("home/Library/Caches/Upgrade/GUI/Language.csv", std::string(16u << 20, '\0'));
    dir.Write("home/Library/Caches/Upgrade/Layout/GameStartComic.npLayout",
              "<Window Name=\"GameStartComic\">\n<Chil");
    dir.Write("home/Library/Caches/OptionInfo.dat", std::string("\x07\x00\x00\x00\x01\x01\x01", 7));
    const std::string leftover = dir.Write("home/Library/Caches/OptionInfo.dat.tmpQ7x2Ab", "half a save");
    const std::string trace = dir.Path() + "/events.txt";
    const RunResult run = RunHalvorn(dir, With({"--headless", "--fixed-step", "16", "--seed", "1", "--frames",
                                                "463", "--trace-events", trace}));
    ASSERT_EQ(run.status, 0) << run.err;

    EXPECT_EQ(CountLines(run.err, "the update folder's GUI/Language.csv is refused (16777216 bytes, over the "
                                  "4194304-byte bound of its kind); the shipped copy is read"),
              1u)
        << run.err;
    EXPECT_EQ(CountLines(run.err, "OptionInfo.dat is of version 7, not 8; ignored"), 1u) << run.err;
    EXPECT_EQ(CountLines(run.err, "OptionInfo.dat.tmpQ7x2Ab, left by a save that never completed"), 1u)
        << run.err;
    EXPECT_FALSE(Exists(leftover));
    EXPECT_EQ(CountLines(run.err, "the update folder's Layout/GameStartComic.npLayout is refused (not readable as "
                                  "XML); the shipped copy is read"),
              1u)
        << run.err;
    EXPECT_EQ(CountLines(run.err, "no comic page from Layout/GameStartComic.npLayout"), 0u) << run.err;

    // The shipped comic is shown and ends, and the runner comes into place.
    const std::vector<e2e::TraceLine> lines = e2e::ParseTrace(dir.Read("events.txt"));
    const int shown = e2e::FirstFrame(lines, "10/357", "Game");
    ASSERT_GT(shown, 0);
    EXPECT_GE(e2e::FirstFrame(lines, "10/358", "Game"), shown);
    EXPECT_GT(e2e::FirstFrame(lines, "10/356", "Game"), shown);
}

// The trace file is made anew: a link at its path is replaced, never written through; a FIFO is
// refused at once and left where it was.
enum class TraceKind { kLink, kFifo };

struct TraceCase {
    const char* name;
    TraceKind kind;
};

void PrintTo(const TraceCase& c, std::ostream* os) {
    *os << c.name;
}

class TracePath : public ::testing::TestWithParam<TraceCase> {};

TEST_P(TracePath, IsNeitherWrittenThroughNorWaitedOn) {
    testsupport::TempDir dir;
    testsupport::TempDir outside;
    const std::string victim = outside.Write("victim.txt", "keep me");
    const std::string path = dir.Path() + "/events.txt";
    if (GetParam().kind == TraceKind::kLink) {
        ASSERT_EQ(symlink(victim.c_str(), path.c_str()), 0);
    } else {
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    }
    const RunResult run =
        RunHalvorn(dir, With({"--headless", "--fixed-step", "16", "--frames", "3", "--trace-events", path}),
                   {}, kTimeout);

    EXPECT_EQ(outside.Read("victim.txt"), "keep me");
    if (GetParam().kind == TraceKind::kLink) {
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(IsRegularFile(path));
        EXPECT_FALSE(e2e::ParseTrace(dir.Read("events.txt")).empty());
    } else {
        EXPECT_EQ(run.status, 1) << "124 is the time-out\n" << run.err;
        EXPECT_EQ(CountLines(run.err, "EventTrace: cannot write " + path + ": not a regular file"), 1u)
            << run.err;
        struct stat info {};
        ASSERT_EQ(lstat(path.c_str(), &info), 0);
        EXPECT_TRUE(S_ISFIFO(info.st_mode));
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, TracePath,
                         ::testing::Values(TraceCase{"Link", TraceKind::kLink},
                                           TraceCase{"Fifo", TraceKind::kFifo}),
                         [](const ::testing::TestParamInfo<TraceCase>& info) { return info.param.name; });

// Under `ulimit -f 0` every write to a file fails. The launcher sets the limit for the game alone
// and passes its log on through a pipe, which the limit does not touch; the pipeline's status is
// the game's.
TEST(LocalFilesSafetyE2E, NoRoomToWriteIsLoggedNotFatal) {
    if (!e2e::InPath("bash")) {
        GTEST_SKIP() << "no bash";
    }
    testsupport::TempDir dir;
    const std::vector<std::string> limited = {
        "bash", "-c", "set -o pipefail; (ulimit -f 0; exec \"$0\" \"$@\") 2>&1 | cat"};
    const RunResult run = RunHalvorn(dir,
                                     With({"--headless", "--fixed-step", "16", "--frames", "20",
                                           "--trace-events", dir.Path() + "/events.txt"}),
                                     {}, limited);
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(CountLines(run.out, "EventTrace: cannot write " + dir.Path() + "/events.txt: File too large"),
              1u)
        << run.out;
    EXPECT_NE(run.out.find("Shell: 20 loop steps"), std::string::npos) << run.out;
}

} // namespace

} // namespace LocalFilesSafetyE2ETestCases
