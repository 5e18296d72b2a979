/*
 * Checks how files are opened, created and rewritten when links, FIFOs, folders or missing names
 * stand in the path. The fixture lays out one folder with such entries and a second one that some
 * of its links lead to. Two parameterised suites run tables of paths through OpenRegularFile and
 * OpenRegularFileBelow and compare content and errno. The remaining tests cover calls that create
 * or replace files, and look in the second folder to see that nothing was reached through a link.
 */
#include "HostPaths.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "TestSupport.h"

namespace HostPathsTestCases {

namespace {

// Loops because one read returns at most 64 bytes. A read error ends the loop just as end of file
// does, so the caller gets the bytes read so far and its comparison fails.
std::string ReadFd(int fd) {
    std::string text;
    char buffer[64];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof(buffer))) > 0) {
        text.append(buffer, static_cast<size_t>(n));
    }
    return text;
}

// A folder with one of each kind of entry, and a file outside it that links point at.
class OpenRegular : public ::testing::Test {
protected:
    OpenRegular() {
        mDir.Write("plain", "plain");
        mDir.Write("sub/inner", "inner");
        mOutside.Write("secret", "secret");
        // Same name as sub/inner but other bytes, so content read through dirlink could not pass
        // for the file inside the folder.
        mOutside.Write("deep/inner", "outer");
        symlink((mOutside.Path() + "/secret").c_str(), Path("link").c_str());
        symlink((mOutside.Path() + "/deep").c_str(), Path("dirlink").c_str());
        // This device never reaches end of file; were it opened, ReadFd would not return. It has
        // to be refused by its type.
        symlink("/dev/zero", Path("zero").c_str());
        mkfifo(Path("fifo").c_str(), 0600);
    }
    std::string Path(const std::string& name) const { return mDir.Path() + "/" + name; }

    testsupport::TempDir mDir;
    testsupport::TempDir mOutside;
};

// One row of the table. For a refused open, error is the exact errno and why is only the start of
// the reason; for a successful one both are ignored.
struct OpenCase {
    const char* name;
    bool followLinks;
    const char* content; // null: refused
    int error;
    const char* why;
};

class OpenRegularCases : public OpenRegular, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenRegularCases, OnlyRegularFilesOpen) {
    const OpenCase& c = GetParam();
    std::string why;
    // Cleared so that an errno left over from building the fixture cannot match the expected one.
    errno = 0;
    int fd = host::OpenRegularFile(Path(c.name), O_RDONLY, c.followLinks, &why);
    if (c.content != nullptr) {
        ASSERT_GE(fd, 0) << why;
        // Not inherited by children; read whole, O_NONBLOCK notwithstanding.
        EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
        EXPECT_EQ(ReadFd(fd), c.content);
        close(fd);
    } else {
        EXPECT_EQ(fd, -1);
        EXPECT_EQ(errno, c.error);
        // rfind with position 0 matches only at the start, so this is a prefix test. "No such
        // file" thus accepts the longer system text that begins with it.
        EXPECT_EQ(why.rfind(c.why, 0), 0u) << why;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, OpenRegularCases,
                         ::testing::Values(OpenCase{"plain", false, "plain", 0, ""},
                                           OpenCase{"link", true, "secret", 0, ""},
                                           OpenCase{"link", false, nullptr, ELOOP, "a symbolic link"},
                                           OpenCase{"zero", true, nullptr, EINVAL, "not a regular file"},
                                           OpenCase{"fifo", true, nullptr, EINVAL, "not a regular file"},
                                           OpenCase{"sub", true, nullptr, EISDIR, "not a regular file"},
                                           OpenCase{"missing", true, nullptr, ENOENT, "No such file"}),
                         [](const ::testing::TestParamInfo<OpenCase>& info) {
                             // The link row appears twice, so the flag has to be part of the name:
                             // linkFollowed and linkNotFollowed. Test names must be unique within
                             // a suite.
                             return std::string(info.param.name) +
                                    (info.param.followLinks ? "Followed" : "NotFollowed");
                         });

// No flag for links here: below the root they are refused in each position, so there is nothing to
// choose.
struct BelowCase {
    const char* relative;
    const char* content; // null: refused
    int error;
};

class OpenBelowCases : public OpenRegular, public ::testing::WithParamInterface<BelowCase> {};

TEST_P(OpenBelowCases, NothingBelowTheRootIsALink) {
    const BelowCase& c = GetParam();
    std::string why;
    errno = 0;
    int fd = host::OpenRegularFileBelow(mDir.Path(), c.relative, O_RDONLY, &why);
    if (c.content != nullptr) {
        ASSERT_GE(fd, 0) << why;
        EXPECT_EQ(ReadFd(fd), c.content);
        close(fd);
    } else {
        EXPECT_EQ(fd, -1);
        EXPECT_EQ(errno, c.error) << why;
    }
}

// Empty and "." parts are skipped, as in ./sub//inner, but ".." is refused with EINVAL even where
// sub/../plain would stay inside the root. In dirlink/inner the last part is a regular file and
// the link is in the middle, a place that O_NOFOLLOW on the full path does not check.
INSTANTIATE_TEST_SUITE_P(
    Cases, OpenBelowCases,
    ::testing::Values(BelowCase{"plain", "plain", 0}, BelowCase{"sub/inner", "inner", 0},
                      BelowCase{"./sub//inner", "inner", 0}, BelowCase{"link", nullptr, ELOOP},
                      BelowCase{"dirlink/inner", nullptr, ELOOP}, BelowCase{"zero", nullptr, ELOOP},
                      BelowCase{"fifo", nullptr, EINVAL}, BelowCase{"sub/../plain", nullptr, EINVAL},
                      BelowCase{"plain/x", nullptr, ENOTDIR}, BelowCase{"missing", nullptr, ENOENT}));

TEST_F(OpenRegular, BelowACreatingOpenMakesTheFile) {
    int fd = host::OpenRegularFileBelow(mDir.Path(), "sub/new", O_WRONLY | O_CREAT | O_APPEND);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(write(fd, "x", 1), 1);
    close(fd);
    EXPECT_EQ(mDir.Read("sub/new"), "x");
    // A dangling link is not created through either.
    symlink((mOutside.Path() + "/made").c_str(), Path("dangling").c_str());
    EXPECT_EQ(host::OpenRegularFileBelow(mDir.Path(), "dangling", O_WRONLY | O_CREAT), -1);
    // A nonzero result means the file is absent: the creating open did not make the link's target.
    EXPECT_NE(access((mOutside.Path() + "/made").c_str(), F_OK), 0);
}

TEST_F(OpenRegular, FreshFileReplacesWhateverWasThere) {
    // Set apart from the 0600 asked for below, so a mode change that went through the link would
    // show on the target.
    chmod((mOutside.Path() + "/secret").c_str(), 0644);
    // Four starting points: a link, a file with content, a FIFO and a free name. All must end as
    // an empty regular file with mode 0600.
    for (const char* name : {"link", "plain", "fifo", "new"}) {
        int fd = host::CreateFreshFile(Path(name), 0600);
        ASSERT_GE(fd, 0) << name;
        close(fd);
        struct stat st {};
        // lstat, because stat would follow a link that was still there and report its target as a
        // regular file.
        ASSERT_EQ(lstat(Path(name).c_str(), &st), 0) << name;
        EXPECT_TRUE(S_ISREG(st.st_mode)) << name;
        EXPECT_EQ(st.st_mode & 07777, 0600u) << name;
        EXPECT_EQ(st.st_size, 0) << name;
    }
    // The link was removed, not written through.
    struct stat target {};
    ASSERT_EQ(stat((mOutside.Path() + "/secret").c_str(), &target), 0);
    EXPECT_EQ(target.st_mode & 07777, 0644u);
    EXPECT_EQ(mOutside.Read("secret"), "secret");
    // A folder in the way is not removed.
    EXPECT_EQ(host::CreateFreshFile(Path("sub"), 0600), -1);
    EXPECT_EQ(mDir.Read("sub/inner"), "inner");
}

// Synced or not, a private write replaces the file whole, owner-only, and leaves no file beside it.
TEST_F(OpenRegular, PrivateWritesReplaceTheFileWholeSyncedOrNot) {
    for (const bool synced : {true, false}) {
        // Widened again in each round: the first round leaves 0600, and without this the second
        // could not show that its own write set the mode.
        chmod(Path("plain").c_str(), 0644);
        std::string why;
        ASSERT_TRUE(
            host::WritePrivateFile(Path("plain"), synced ? "synced" : "not synced", "test", &why, synced))
            << why;
        EXPECT_EQ(mDir.Read("plain"), synced ? "synced" : "not synced");
        struct stat st {};
        ASSERT_EQ(stat(Path("plain").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        size_t entries = 0;
        if (DIR* dir = opendir(mDir.Path().c_str())) {
            while (const dirent* entry = readdir(dir)) {
                // Looks for the word passed as the third argument above. No entry of the fixture
                // contains it, so a hit is a leftover temporary.
                entries += std::string(entry->d_name).find("test") != std::string::npos ? 1 : 0;
            }
            closedir(dir);
        }
        EXPECT_EQ(entries, 0u) << "a temporary file was left beside it";
    }
}

} // namespace

} // namespace HostPathsTestCases
