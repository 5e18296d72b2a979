// Whole-program tests of what the game does with files that are not what they seem: links and
// FIFOs left in the home folder, where a start must neither write through them, read from them
// nor wait on them.

#include "E2ESupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace FileSafetyE2ETestCases {

namespace {

using e2e::RunHalvorn;
using e2e::RunResult;
using e2e::With;

// Long enough for a slow sanitizer start; a start that waits on a FIFO never ends by itself.
const std::vector<std::string> kTimeout = {"timeout", "-k", "5", "120"};

// A short scripted run with the home folder in dir, ended by the script.
RunResult ShortRun(const testsupport::TempDir& dir) {
    const std::string script =
        dir.Write("script.txt", "0 touch-down 1 480 320\n1 touch-up 1 480 320\n3 quit\n");
    return RunHalvorn(dir, With({"--headless", "--fixed-step", "16", "--frames", "10", "--script", script}),
                      {}, kTimeout);
}

std::string Home(const testsupport::TempDir& dir) {
    return dir.Path() + "/home";
}

TEST(FileSafetyE2E, LinkAtThePendingCrashFileIsNotWrittenThrough) {
    testsupport::TempDir dir;
    testsupport::TempDir outside;
    const std::string target = outside.Write("notes.txt", "precious");
    ASSERT_EQ(chmod(target.c_str(), 0644), 0);
    dir.Write("home/Log/.keep", "");
    const std::string pending = Home(dir) + "/Log/crash.pending";
    ASSERT_EQ(symlink(target.c_str(), pending.c_str()), 0);

    RunResult run = ShortRun(dir);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("Shell: 3 loop steps"), std::string::npos) << run.err;
    EXPECT_EQ(outside.Read("notes.txt"), "precious");
    struct stat st {};
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    // The link gave way to the run's own report file.
    ASSERT_EQ(lstat(pending.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// The update list names the engine configuration; the copy in the update folder is a plain file
// (used), a link to a file outside the home or a FIFO (both refused: the shipped file is used).
enum class CopyKind { kFile, kLink, kFifo };

struct OverlayCase {
    const char* name;
    CopyKind kind;
    const char* templates; // the template folder the run reports
    const char* refusal;   // null: no refusal logged
};

void PrintTo(const OverlayCase& c, std::ostream* os) {
    *os << c.name;
}

class UpdateFolderCopy : public ::testing::TestWithParam<OverlayCase> {};

TEST_P(UpdateFolderCopy, OnlyAPlainFileReplacesTheShippedOne) {
    const OverlayCase& c = GetParam();
    testsupport::TempDir dir;
    testsupport::TempDir outside;
    // A whole configuration, as a download would bring: one that lacks what a start needs is refused.
    // The download brings the button templates of the folder it names, without which it would be.
    const std::string config = e2e::ShippedConfigWith("TemplatePath", "Outside/");
    const std::string buttons = "Template/NPGUIButton/NPGUIButton.npMap";
    dir.Write("home/Library/Caches/Upgrade/Outside/" + buttons, e2e::ShippedContent("GUI/" + buttons));
    dir.Write("home/Library/Caches/Upgrade/Upgrade.list", "NPEngine.npConfig\nOutside/" + buttons + "\n");
    const std::string copy = Home(dir) + "/Library/Caches/Upgrade/NPEngine.npConfig";
    switch (c.kind) {
        case CopyKind::kFile:
            dir.Write("home/Library/Caches/Upgrade/NPEngine.npConfig", config);
            break;
        case CopyKind::kLink:
            ASSERT_EQ(symlink(outside.Write("NPEngine.npConfig", config).c_str(), copy.c_str()), 0);
            break;
        case CopyKind::kFifo:
            ASSERT_EQ(mkfifo(copy.c_str(), 0600), 0);
            break;
    }

    RunResult run = ShortRun(dir);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find(std::string("templates \"") + c.templates + "\""), std::string::npos) << run.err;
    if (c.refusal != nullptr) {
        EXPECT_EQ(e2e::CountLines(run.err, "NPEngine.npConfig is refused ("), 1u) << run.err;
        EXPECT_NE(run.err.find("the update folder's NPEngine.npConfig is refused (" + std::string(c.refusal) + ")"),
                  std::string::npos)
            << run.err;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, UpdateFolderCopy,
    ::testing::Values(OverlayCase{"PlainFile", CopyKind::kFile, "Outside/", nullptr},
                      OverlayCase{"LinkOutside", CopyKind::kLink, "GUI/", "a symbolic link"},
                      OverlayCase{"Fifo", CopyKind::kFifo, "GUI/", "not a regular file"}),
    [](const ::testing::TestParamInfo<OverlayCase>& info) { return info.param.name; });

TEST(FileSafetyE2E, FifoAsTheUpdateListDoesNotHoldUpTheStart) {
    testsupport::TempDir dir;
    dir.Write("home/Library/Caches/Upgrade/.keep", "");
    ASSERT_EQ(mkfifo((Home(dir) + "/Library/Caches/Upgrade/Upgrade.list").c_str(), 0600), 0);

    RunResult run = ShortRun(dir);
    ASSERT_EQ(run.status, 0) << "124 is the time-out\n" << run.err;
    EXPECT_NE(run.err.find("Upgrade/Upgrade.list is refused (not a regular file)"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("Shell: 3 loop steps"), std::string::npos) << run.err;
}

} // namespace

} // namespace FileSafetyE2ETestCases
