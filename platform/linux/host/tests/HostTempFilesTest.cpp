// The one naming scheme of the game's temporary files, the start-up sweep that removes what a kill
// left and the exit sweep that removes a process's own; and relative folders from the environment.

#include "HostTempFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <future>
#include <optional>
#include <thread>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "HostPasteboard.h"
#include "HostPaths.h"
#include "HostURLRegistry.h"
#include "TestSupport.h"

namespace HostTempFilesTestCases {

namespace {

// The id of a process that has ended and been reaped.
long EndedProcessId() {
    // The child must be reaped before its id is used: until waitpid returns, an ended process
    // still occupies its id and could pass for a running one. The child leaves through _exit so
    // that it runs none of the exit handlers it inherited from the test program.
    const pid_t child = fork();
    if (child == 0) {
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return static_cast<long>(child);
}

// Uses lstat so that a link counts as itself, whether or not its target is there.
bool Exists(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

// Puts the process id in place of the first PID in the pattern: "Log/.traffic-PID-6.tmp" with 4321
// becomes "Log/.traffic-4321-6.tmp". A pattern without PID comes back as it is.
std::string Named(const char* pattern, long pid) {
    std::string name = pattern;
    const size_t at = name.find("PID");
    if (at != std::string::npos) {
        name.replace(at, 3, std::to_string(pid));
    }
    return name;
}

} // namespace

TEST(HostTempFilesTest, TheTemporaryNameIsRecognisedWithItsWriter) {
    const std::string path = host::TemporaryPath("/some/folder/", "login record/1");
    const std::string name = path.substr(path.rfind('/') + 1);
    EXPECT_EQ(path.substr(0, 13), "/some/folder/");
    // The space and the slash of the label both become underscores. Had the slash survived, the
    // search for the last one above would have left only "1" as the name.
    EXPECT_EQ(name.substr(name.size() - 15), "-login_record_1");
    long writer = 0;
    EXPECT_TRUE(host::IsTemporaryName(name, writer));
    EXPECT_EQ(writer, static_cast<long>(getpid()));
    // The same folder and label give a new name on each call, so two saves under way in one
    // process do not share a file.
    EXPECT_NE(host::TemporaryPath("/f", "x"), host::TemporaryPath("/f", "x"));
    // An empty folder gives a bare name, not one in the root folder.
    EXPECT_EQ(host::TemporaryPath("", "x").find('/'), std::string::npos);

    // A writer of 0 on a recognised name means that the name carries no process id. So
    // .download-99-3.tmp belongs to process 99, while .download-12 and the form with six letters
    // or digits after .tmp have no known writer. Near misses differ by one detail, such as five
    // characters after .tmp or a missing counter.
    const struct {
        const char* name;
        bool ours;
        long writer;
    } cases[] = {
        {".halvorn-tmp-4321-7-save", true, 4321},
        {".halvorn-tmp-4321-7-", false, 0},
        {".halvorn-tmp-4321-save", false, 0},
        {".halvorn-tmp-x-7-save", false, 0},
        {".halvorn-tmp-4321-7-sa.ve", false, 0},
        {".keychain-4321-12.tmp", true, 4321},
        {".download-99-3.tmp", true, 99},
        {".keychain-4321.tmp", false, 0},
        {".keychain-x-12.tmp", false, 0},
        {"OptionInfo.dat.tmpQ7x2Ab", true, 0},
        {"OptionInfo.dat.tmpQ7x2A", false, 0},
        {"OptionInfo.dat.tmpQ7-2Ab", false, 0},
        {".tmpABCDEF", false, 0},
        {".download-12", true, 0},
        {".download-", false, 0},
        {".download-1a", false, 0},
        {"notes.tmp", false, 0},
        {"update.pkg", false, 0},
        {"p.png", false, 0},
    };
    for (const auto& c : cases) {
        // Starts at -1 so that an expected writer of 0 must really have been stored by the call.
        long found = -1;
        EXPECT_EQ(host::IsTemporaryName(c.name, found), c.ours) << c.name;
        if (c.ours) {
            EXPECT_EQ(found, c.writer) << c.name;
        }
    }
}

// Temporaries of every writer and age, real files, a link and a folder named like temporaries, at
// several depths: the start-up sweep takes the leftovers and keeps what a running writer still
// writes; the exit sweep takes only this process's own.
TEST(HostTempFilesTest, SweepsTakeOnlyTheGamesTemporariesOfTheRightWriters) {
    testsupport::TempDir home;
    // Holds the target of the link made below, beyond the folder being swept, to show that the
    // sweep does not reach through links.
    testsupport::TempDir outside;
    const long ended = EndedProcessId();
    const long self = static_cast<long>(getpid());
    // The parent lends the id of a live process other than this one.
    const long running = static_cast<long>(getppid());
    const std::string target = outside.Write(Named(".halvorn-tmp-PID-1-save", ended), "outside");

    // These cover each reason to remove a file: an ended writer, an older file under this
    // process's own id, and names without an id. The second lies six folders down and is still
    // found, while the one seven down in the kept list is not.
    const std::vector<std::string> stale = {
        Named("Documents/.halvorn-tmp-PID-1-save", ended),
        Named("Library/Caches/Upgrade/pkg/a/b/.halvorn-tmp-PID-2-download", ended),
        Named("Library/Caches/.halvorn-tmp-PID-3-save", self),
        Named(".NuboSDKAuth-PID-4.tmp", ended),
        "Library/Caches/OptionInfo.dat.tmpQ7x2Ab",
        "Library/Caches/UserImage/.download-3",
    };
    const std::vector<std::string> running_ = {
        Named("Documents/.halvorn-tmp-PID-5-save", running),
        Named("Log/.traffic-PID-6.tmp", running),
    };
    const std::vector<std::string> kept = {
        "Documents/save.dat",
        "Library/Caches/notes.tmp",
        "Library/Caches/UserImage/p.png",
        "Library/Caches/Upgrade/update.pkg",
        // Deeper than the sweep looks.
        Named("a/b/c/d/e/f/g/.halvorn-tmp-PID-7-save", ended),
    };
    for (const auto* list : {&stale, &running_, &kept}) {
        for (const std::string& name : *list) {
            home.Write(name, "x");
        }
    }
    // An earlier process with this process's id wrote its temporary before this one started.
    const std::string earlierSelf = home.Path() + "/" + Named("Library/Caches/.halvorn-tmp-PID-3-save", self);
    // Age is what tells this file from one that this process is writing now. The case relies on
    // the process having started less than an hour ago.
    const timespec anHourAgo[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, earlierSelf.c_str(), anHourAgo, 0), 0);
    // The link and the folder below carry the ended writer's id, so nothing but their kind saves
    // them: the sweep removes regular files only.
    const std::string link = home.Path() + "/" + Named(".halvorn-tmp-PID-8-save", ended);
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    const std::string folder = home.Path() + "/" + Named(".halvorn-tmp-PID-9-save", ended);
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);

    std::vector<std::string> removed =
        host::SweepTemporaries(home.Path(), host::kTemporarySweepDepth, host::TemporarySweep::Stale);
    std::vector<std::string> expected;
    for (const std::string& name : stale) {
        expected.push_back(home.Path() + "/" + name);
        EXPECT_FALSE(Exists(home.Path() + "/" + name)) << name;
    }
    // The order in which folders are read is not fixed, so both lists are sorted before they are
    // compared.
    std::sort(removed.begin(), removed.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(removed, expected);
    for (const auto* list : {&running_, &kept}) {
        for (const std::string& name : *list) {
            EXPECT_TRUE(Exists(home.Path() + "/" + name)) << name;
        }
    }
    EXPECT_TRUE(Exists(link));
    EXPECT_TRUE(Exists(folder));
    // The file behind the link has a stale name too, so following the link would have cost it.
    EXPECT_EQ(outside.Read(Named(".halvorn-tmp-PID-1-save", ended)), "outside");

    // At exit: this process's own, nothing of a writer that still runs or has ended.
    const std::string own =
        home.Write(Named("Library/Caches/UserImage/.halvorn-tmp-PID-10-picture", self), "x");
    const std::string other = home.Write(Named("Library/Caches/.halvorn-tmp-PID-11-save", ended), "x");
    // The ended writer's file would go in a stale sweep, but this mode goes by the process id
    // alone and leaves it for the next start.
    removed = host::SweepTemporaries(home.Path(), host::kTemporarySweepDepth, host::TemporarySweep::Own);
    EXPECT_EQ(removed, std::vector<std::string>{own});
    EXPECT_TRUE(Exists(other));
    for (const std::string& name : running_) {
        EXPECT_TRUE(Exists(home.Path() + "/" + name)) << name;
    }
    // A folder that does not exist gives an empty list, not a failure.
    EXPECT_TRUE(host::SweepTemporaries(home.Path() + "/missing", 2, host::TemporarySweep::Stale).empty());
}

// A save's temporary takes the one scheme, and a failed save leaves none behind.
TEST(HostTempFilesTest, PrivateSavesWriteThroughTheTemporaryScheme) {
    testsupport::TempDir dir;
    std::string temp;
    // Returns an open descriptor and puts the path of the new file in temp; closing the one and
    // removing the other are left to the caller.
    const int fd = host::CreateFileBeside(dir.Path() + "/record", "login", temp);
    ASSERT_GE(fd, 0);
    close(fd);
    long writer = 0;
    EXPECT_TRUE(host::IsTemporaryName(temp.substr(temp.rfind('/') + 1), writer)) << temp;
    EXPECT_EQ(writer, static_cast<long>(getpid()));
    EXPECT_EQ(temp.substr(0, dir.Path().size() + 1), dir.Path() + "/");
    // Depth 0 still looks at the files directly in the folder. This sweep also clears away the
    // file made above.
    EXPECT_EQ(host::SweepTemporaries(dir.Path(), 0, host::TemporarySweep::Own),
              std::vector<std::string>{temp});
}

// Folders named relatively in the environment are taken from where the program started, never
// from the folder the launch moves into; relative XDG folders count as unset.
TEST(HostTempFilesTest, RelativeFoldersFromTheEnvironmentMeanTheLaunchFolder) {
    testsupport::TempDir launch;
    // The trailing slash is deliberate: the paths expected below have a single slash at the join.
    host::SetLaunchDirectory(launch.Path() + "/");
    setenv("HALVORN_URL_REGISTRY", "reg", 1);
    setenv("HALVORN_PASTEBOARDS", "boards/", 1);
    EXPECT_EQ(host::URLRegistryPath(), launch.Path() + "/reg");
    EXPECT_EQ(host::PasteboardPath(), launch.Path() + "/boards/");
    // Unlike URLRegistryPath, which only names the folder, this call creates it, as the stat below
    // shows.
    const std::optional<std::string> registry = host::URLRegistryDirectory();
    ASSERT_TRUE(registry.has_value());
    EXPECT_EQ(*registry, launch.Path() + "/reg");
    struct stat st {};
    ASSERT_EQ(stat(registry->c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_TRUE(host::PasteboardDirectory().has_value());
    // The directory call drops the trailing slash that PasteboardPath kept above.
    EXPECT_EQ(*host::PasteboardDirectory(), launch.Path() + "/boards");

    setenv("HALVORN_URL_REGISTRY", "/abs/reg", 1);
    EXPECT_EQ(host::URLRegistryPath(), "/abs/reg");
    unsetenv("HALVORN_URL_REGISTRY");
    unsetenv("HALVORN_PASTEBOARDS");
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    // Copied into a string because the text getenv points to may not survive the setenv that
    // follows.
    const std::string savedRuntime = runtime != nullptr ? runtime : "";
    setenv("XDG_RUNTIME_DIR", "run", 1);
    // With no usable runtime folder the registry falls back to /tmp, with the effective user id in
    // its name to keep users apart.
    EXPECT_EQ(host::URLRegistryPath(), "/tmp/halvorn-url-handlers-" + std::to_string(geteuid()));
    // With no folder of their own named, the pasteboards live inside the registry.
    EXPECT_EQ(host::PasteboardPath(), host::URLRegistryPath() + "/pasteboards");
    if (runtime != nullptr) {
        setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
    } else {
        unsetenv("XDG_RUNTIME_DIR");
    }

    const char* home = getenv("HALVORN_HOME");
    const std::string savedHome = home != nullptr ? home : "";
    // Clears any override that an earlier case set, so that the environment decides the home
    // folder here.
    host::SetHomeOverride("");
    setenv("HALVORN_HOME", "home", 1);
    EXPECT_EQ(host::HomeDirectory(), launch.Path() + "/home");
    // Tests the pointer rather than the saved text, so that a variable that was unset becomes
    // unset again and not empty.
    if (home != nullptr) {
        setenv("HALVORN_HOME", savedHome.c_str(), 1);
    } else {
        unsetenv("HALVORN_HOME");
    }
    // With no launch folder set, relative paths are taken from the current working folder.
    host::SetLaunchDirectory("");
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(host::FromLaunchDirectory("x"), std::string(cwd) + "/x");
    EXPECT_EQ(host::FromLaunchDirectory("/x"), "/x");
    // An empty path stays empty; it does not turn into the folder itself.
    EXPECT_EQ(host::FromLaunchDirectory(""), "");
}

// A save of this process that a thread began before the start-up sweep (its temporary named by
// this process's id) lands whole: the sweep leaves it to its writer.
TEST(HostTempFilesTest, TheStartUpSweepLeavesTheTemporariesThisProcessIsWriting) {
    testsupport::TempDir home;
    home.Write("Library/Caches/OptionInfo.dat", "old");
    const std::string folder = home.Path() + "/Library/Caches";
    // The two promises fix the order: begun reports that the temporary is half written, and swept
    // holds the writer back until the sweep is over.
    std::promise<std::string> begun;
    std::promise<void> swept;
    std::thread writer([&] {
        const std::string temporary = host::TemporaryPath(folder, "save");
        FILE* file = fopen(temporary.c_str(), "wb");
        fputs("new ", file);
        // Without the flush the first half could still sit in the stream's buffer, and the sweep
        // would meet an empty file.
        fflush(file);
        begun.set_value(temporary);
        swept.get_future().wait();
        fputs("settings", file);
        fclose(file);
        // Replaces the old file in one step. Had the sweep removed the temporary, the rename would
        // fail and the old settings would remain.
        rename(temporary.c_str(), (folder + "/OptionInfo.dat").c_str());
    });
    const std::string temporary = begun.get_future().get();
    // The hour-old file under this process's id was removed in the sweep case above; this one is
    // newer than the process and must stay.
    const std::vector<std::string> removed =
        host::SweepTemporaries(home.Path(), host::kTemporarySweepDepth, host::TemporarySweep::Stale);
    // Has to come before the join, as the writer waits for it and would otherwise never end.
    swept.set_value();
    writer.join();
    // The message is built only when the check fails, and then the list has a first entry.
    EXPECT_TRUE(removed.empty()) << removed.front();
    EXPECT_EQ(home.Read("Library/Caches/OptionInfo.dat"), "new settings");
    EXPECT_FALSE(Exists(temporary));
}

} // namespace HostTempFilesTestCases
