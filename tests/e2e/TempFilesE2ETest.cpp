// Whole-program tests of the game's temporary files and of the folders the environment names: a
// start removes every temporary a kill left (whatever its kind), and keeps real files, links and
// what a running writer still writes; relative folders are taken from where the program started.

#include "E2ESupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace TempFilesE2ETestCases {

namespace {

using e2e::RunHalvorn;
using e2e::RunResult;
using e2e::With;

using e2e::Exists;

bool IsFolder(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The id of a process that has ended: the writer of a temporary a kill cut short.
std::string EndedProcessId() {
    const pid_t child = fork();
    if (child == 0) {
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return std::to_string(child);
}

} // namespace

// The game starts in dir (relative registry and pasteboard folders mean dir's), with a home full of
// what earlier runs left: the login record's copy, saves of the settings and the traffic log,
// package downloads, a picture download, keychain and pasteboard writes, in the names of this
// version and of earlier ones.
TEST(TempFilesE2E, AStartRemovesEveryLeftoverTemporaryAndKeepsRealFiles) {
    testsupport::TempDir dir;
    testsupport::TempDir outside;
    const std::string ended = EndedProcessId();
    const std::string running = std::to_string(getpid());
    const std::string big(1u << 20, 'p');
    const std::vector<std::string> leftovers = {
        dir.Write("home/.halvorn-tmp-" + ended + "-1-NuboSDKAuth", "openid and tokens"),
        dir.Write("home/.NuboSDKAuth-" + ended + "-2.tmp", "openid and tokens"),
        dir.Write("home/Library/Caches/OptionInfo.dat.tmpQ7x2Ab", "half a save"),
        dir.Write("home/Library/Caches/.halvorn-tmp-" + ended + "-3-save", "half a save"),
        dir.Write("home/Log/.halvorn-tmp-" + ended + "-4-save", "traffic"),
        dir.Write("home/Library/Caches/Upgrade/.download-" + ended + "-5.tmp", big),
        dir.Write("home/Library/Caches/Upgrade/.halvorn-tmp-" + ended + "-6-download", big),
        dir.Write("home/Library/Caches/Upgrade/res/ui/.halvorn-tmp-" + ended + "-7-unpack", big),
        dir.Write("home/Library/Caches/UserImage/.download-12", "picture"),
        dir.Write("home/Library/Caches/UserImage/.halvorn-tmp-" + ended + "-8-picture", "picture"),
        dir.Write("home/.keychain-" + ended + "-9.tmp", "secret"),
        dir.Write("pb/.pasteboard-" + ended + "-10.tmp", "pasted"),
        dir.Write("pb/.halvorn-tmp-" + ended + "-11-pasteboard", "pasted"),
    };
    const std::vector<std::string> kept = {
        dir.Write("home/Documents/notes.tmp", "mine"),
        dir.Write("home/Library/Caches/UserImage/p.png", "picture"),
        dir.Write("home/Documents/.halvorn-tmp-" + running + "-1-save", "still being written"),
        dir.Write("pb/general", "pasted"),
    };
    const std::string target = outside.Write("precious", "outside");
    const std::string link = dir.Path() + "/home/Documents/.halvorn-tmp-" + ended + "-12-save";
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    ASSERT_EQ(chmod((dir.Path() + "/pb").c_str(), 0700), 0);

    const RunResult run =
        RunHalvorn(dir, With({"--headless", "--fixed-step", "16", "--frames", "30"}),
                   {"HALVORN_URL_REGISTRY=reg", "HALVORN_PASTEBOARDS=pb"}, {"env", "-C", dir.Path()});
    ASSERT_EQ(run.status, 0) << run.err;
    for (const std::string& path : leftovers) {
        EXPECT_FALSE(Exists(path)) << path;
    }
    for (const std::string& path : kept) {
        EXPECT_TRUE(Exists(path)) << path;
    }
    EXPECT_TRUE(Exists(link));
    EXPECT_EQ(outside.Read("precious"), "outside");

    // The registry went where the program started, not into the content folder it moved into.
    EXPECT_TRUE(IsFolder(dir.Path() + "/reg")) << run.err;
    EXPECT_FALSE(Exists(std::string(HALVORN_CONTENT) + "/reg"));
    EXPECT_FALSE(Exists(std::string(HALVORN_CONTENT) + "/pb"));
}

// Whatever temporary of its own is left when the game ends (here after SIGTERM, with writes it
// will never complete planted while it runs) goes with the exit; another running writer's stays.
TEST(TempFilesE2E, AnExitRemovesItsOwnTemporariesOnly) {
    testsupport::TempDir dir;
    const std::string script = dir.Write("away.txt", "5 resign-active\n");
    e2e::Started started =
        e2e::StartHalvorn(dir, With({"--headless", "--fixed-step", "16", "--mute", "--script", script}));
    const bool away = e2e::WaitForOutput(started, "Application will resign active");
    const std::string game = std::to_string(started.pid);
    const std::vector<std::string> own = {
        dir.Write("home/Documents/.halvorn-tmp-" + game + "-90-save", "cut"),
        dir.Write("home/Library/Caches/UserImage/.halvorn-tmp-" + game + "-91-picture", "cut"),
    };
    const std::string others =
        dir.Write("home/Documents/.halvorn-tmp-" + std::to_string(getpid()) + "-92-save", "being written");
    e2e::SignalHalvorn(started, SIGTERM);
    const RunResult run = e2e::WaitHalvorn(started, 120);
    ASSERT_TRUE(away) << run.err;
    // An orderly shut-down that still tells the caller what ended it.
    ASSERT_EQ(run.status, 128 + SIGTERM) << run.err;
    for (const std::string& path : own) {
        EXPECT_FALSE(Exists(path)) << path;
        EXPECT_EQ(e2e::CountLines(run.err, path + ", a temporary file no write will complete"), 1u)
            << run.err;
    }
    EXPECT_TRUE(Exists(others));
}

} // namespace TempFilesE2ETestCases
