#include "r3aFile.h"
#include "r3aAppPath.h"
#include "r3aLiveUpdateConstraint.h"

#include "HostPaths.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace r3aFileTestCases {

namespace {

// A temporary home and a temporary bundle, with the update index dropped before and after.
class FileLayer : public ::testing::Test {
protected:
    testsupport::FileSandbox mSandbox{false};
    const testsupport::TempDir& mHome = mSandbox.Home();
    const testsupport::TempDir& mBundle = mSandbox.Bundle();

    void WriteList(const std::string& list) { mHome.Write("Library/Caches/Upgrade/Upgrade.list", list); }
    // "home" in the update folder and "shipped" in the bundle under each name.
    void WriteBothCopies(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            mHome.Write(std::string("Library/Caches/Upgrade/") + name, "home");
            mBundle.Write(name, "shipped");
        }
    }

    // The whole content of the file r3aFileOpen picks, or "<null>".
    static std::string ReadThrough(const char* path, const char* folder) {
        r3aFile* file = r3aFileOpen(path, "rb", folder);
        if (file == nullptr) {
            return "<null>";
        }
        std::string content(static_cast<size_t>(r3aFileGetSize(file)), '\0');
        size_t got = r3aFileRead(&content[0], 1, content.size(), file);
        content.resize(got);
        r3aFileClose(file);
        return content;
    }
};

struct OverlayCase {
    const char* name;
    const char* list; // null: no list file
    bool init;        // r3aFileInit ran
    const char* folder;
    bool homeCopy;
    bool shippedCopy;
    const char* expected; // "home", "shipped" or "<null>"
};

class Overlay : public FileLayer, public ::testing::WithParamInterface<OverlayCase> {};

TEST_P(Overlay, PicksTheRightCopy) {
    const OverlayCase& c = GetParam();
    const char* name = "Config/Game.xml";
    if (c.list != nullptr) {
        WriteList(c.list);
    }
    if (c.homeCopy && c.folder != nullptr) {
        mHome.Write(std::string(c.folder + 1) + name, "home");
    }
    if (c.shippedCopy) {
        mBundle.Write(name, "shipped");
    }
    if (c.init) {
        r3aFileInit();
    }
    EXPECT_EQ(ReadThrough(name, c.folder), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Overlay,
    ::testing::Values(
        OverlayCase{"ListedWithHomeCopy", "Config/Game.xml\n", true, R3A_UPDATE_FOLDER, true, true, "home"},
        OverlayCase{"ListedHomeMissing", "Config/Game.xml\n", true, R3A_UPDATE_FOLDER, false, true,
                    "shipped"},
        OverlayCase{"ListedNowhere", "Config/Game.xml\n", true, R3A_UPDATE_FOLDER, false, false, "<null>"},
        OverlayCase{"Unlisted", "Config/Other.xml\n", true, R3A_UPDATE_FOLDER, true, true, "shipped"},
        OverlayCase{"LastLineWithoutFeed", "a\nConfig/Game.xml", true, R3A_UPDATE_FOLDER, true, true, "home"},
        OverlayCase{"CrLfNeverMatches", "Config/Game.xml\r\n", true, R3A_UPDATE_FOLDER, true, true,
                    "shipped"},
        OverlayCase{"EmptyList", "", true, R3A_UPDATE_FOLDER, true, true, "shipped"},
        OverlayCase{"OnlyEmptyLines", "\n\n", true, R3A_UPDATE_FOLDER, true, true, "shipped"},
        OverlayCase{"NoList", nullptr, true, R3A_UPDATE_FOLDER, true, true, "shipped"},
        OverlayCase{"BeforeInit", "Config/Game.xml\n", false, R3A_UPDATE_FOLDER, true, true, "shipped"},
        OverlayCase{"NoFolder", "Config/Game.xml\n", true, nullptr, true, true, "shipped"},
        OverlayCase{"CachesWithHomeCopy", nullptr, true, R3A_CACHES_FOLDER, true, true, "home"},
        OverlayCase{"CachesFallsBackToShipped", nullptr, true, R3A_CACHES_FOLDER, false, true, "shipped"},
        OverlayCase{"CachesBeforeInit", nullptr, false, R3A_CACHES_FOLDER, true, true, "shipped"}),
    [](const ::testing::TestParamInfo<OverlayCase>& info) { return info.param.name; });

TEST_F(FileLayer, NamesBeyondThe1024thAreServedFromTheBundle) {
    std::string list;
    for (int i = 0; i < 1100; ++i) {
        list += "F" + std::to_string(i) + "\n";
    }
    WriteList(list);
    WriteBothCopies({"F0", "F1023", "F1024", "F1099"});
    testsupport::LogCapture log;
    r3aFileInit();
    EXPECT_EQ(ReadThrough("F0", R3A_UPDATE_FOLDER), "home");
    EXPECT_EQ(ReadThrough("F1023", R3A_UPDATE_FOLDER), "home");
    EXPECT_EQ(ReadThrough("F1024", R3A_UPDATE_FOLDER), "shipped");
    EXPECT_EQ(ReadThrough("F1099", R3A_UPDATE_FOLDER), "shipped");
    EXPECT_TRUE(log.Contains("76 names beyond the first 1024"));
}

TEST_F(FileLayer, ReloadPicksUpAChangedList) {
    mHome.Write("Library/Caches/Upgrade/a.txt", "home");
    mBundle.Write("a.txt", "shipped");
    r3aFileInit();
    EXPECT_EQ(ReadThrough("a.txt", R3A_UPDATE_FOLDER), "shipped");
    WriteList("a.txt\n");
    r3aFileReloadUpdateList();
    EXPECT_EQ(ReadThrough("a.txt", R3A_UPDATE_FOLDER), "home");
}

TEST_F(FileLayer, InitCreatesTheHomeLayout) {
    r3aFileInit();
    for (const char* sub : {"/Documents", "/Library/Caches", "/Library/Caches/Upgrade", "/Log"}) {
        struct stat st {};
        EXPECT_EQ(stat((mHome.Path() + sub).c_str(), &st), 0) << sub;
        EXPECT_TRUE(S_ISDIR(st.st_mode)) << sub;
    }
}

struct NameCase {
    std::string path;
    const char* folder;
    bool opens;
};

class Names : public FileLayer, public ::testing::WithParamInterface<NameCase> {};

TEST_P(Names, EscapingNamesAreRefused) {
    const NameCase& c = GetParam();
    // A file outside both roots that an escaping name would reach.
    testsupport::TempDir outside;
    outside.Write("secret", "secret");
    mBundle.Write("..a", "x");
    mBundle.Write("a..b/c", "x");
    mBundle.Write("ok", "x");
    mHome.Write("Library/Caches/inhome", "x");
    WriteList("../secret\n");
    r3aFileInit();

    std::string path = c.path;
    const std::string kOutside = "$OUT";
    const std::string kHome = "$HOME";
    if (path.compare(0, kOutside.size(), kOutside) == 0) {
        path = outside.Path() + path.substr(kOutside.size());
    } else if (path.compare(0, kHome.size(), kHome) == 0) {
        path = mHome.Path() + path.substr(kHome.size());
    }
    // From the bundle and from home, "../<name of outside>/secret" would reach the outside file.
    std::string outsideName = outside.Path().substr(outside.Path().rfind('/') + 1);
    size_t mark = path.find("$NAME");
    if (mark != std::string::npos) {
        path.replace(mark, 5, outsideName);
    }
    r3aFile* file = r3aFileOpen(path.c_str(), "rb", c.folder);
    EXPECT_EQ(file != nullptr, c.opens) << path;
    r3aFileClose(file);
}

INSTANTIATE_TEST_SUITE_P(Cases, Names,
                         ::testing::Values(NameCase{"../$NAME/secret", nullptr, false},
                                           NameCase{"../$NAME/secret", R3A_CACHES_FOLDER, false},
                                           NameCase{"ok/../../$NAME/secret", nullptr, false},
                                           NameCase{"..", nullptr, false},
                                           NameCase{"../secret", R3A_UPDATE_FOLDER, false},
                                           NameCase{"$OUT/secret", nullptr, false},
                                           NameCase{"$OUT/secret", R3A_UPDATE_FOLDER, false},
                                           NameCase{"ok", "/Library/../../$NAME/", false},
                                           NameCase{"", nullptr, false},
                                           // Dots inside a component are ordinary names.
                                           NameCase{"..a", nullptr, true}, NameCase{"a..b/c", nullptr, true},
                                           NameCase{"./ok", nullptr, true},
                                           // Absolute names inside home or the bundle are opened as given.
                                           NameCase{"$HOME/Library/Caches/inhome", nullptr, true},
                                           NameCase{"$HOME/Library/Caches/inhome", R3A_UPDATE_FOLDER, true}));

TEST(FileNames, IsContainedName) {
    EXPECT_TRUE(r3a::IsContainedName("a/b.txt"));
    EXPECT_TRUE(r3a::IsContainedName("a/..b/c.."));
    EXPECT_FALSE(r3a::IsContainedName(nullptr));
    EXPECT_FALSE(r3a::IsContainedName(""));
    EXPECT_FALSE(r3a::IsContainedName("/etc/passwd"));
    EXPECT_FALSE(r3a::IsContainedName("a/../b"));
    EXPECT_FALSE(r3a::IsContainedName("a/.."));
}

std::vector<std::string> FolderEntries(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) {
                names.push_back(e->d_name);
            }
        }
        closedir(d);
    }
    return names;
}

// After r3aFileInit, an old "save.dat" in the caches and a write over it, opened, with bytes written
// and flushed; null when any of it failed.
r3aFile* StartSave(const testsupport::TempDir& home, const std::string& bytes) {
    r3aFileInit();
    home.Write("Library/Caches/save.dat", "old");
    r3aFile* file = r3aFileOpen("save.dat", "wb", R3A_CACHES_FOLDER);
    if (file != nullptr &&
        (r3aFileWrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || r3aFileFlush(file) != 0)) {
        r3aFileClose(file);
        return nullptr;
    }
    return file;
}

TEST_F(FileLayer, WholeFileWritesReplaceTheOldFileOnlyAtClose) {
    r3aFile* file = StartSave(mHome, "new content");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(mHome.Read("Library/Caches/save.dat"), "old");
    EXPECT_EQ(r3aFileClose(file), 0);
    EXPECT_EQ(mHome.Read("Library/Caches/save.dat"), "new content");
    // No temporary file is left beside it.
    std::vector<std::string> entries = FolderEntries(mHome.Path() + "/Library/Caches");
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"Upgrade", "save.dat"}));
}

// What a crash between a write's open and its close leaves is removed at the next start; nothing
// else is, and no link is followed or removed. The cut write stands for an earlier process's with
// this process's id: it was last written before this process was loaded (one written since may be
// a live writer's of ours, which the sweep leaves alone).
TEST_F(FileLayer, InitRemovesTheTemporaryFilesOfWritesCutShort) {
    r3aFile* cut = StartSave(mHome, "new");
    ASSERT_NE(cut, nullptr);
    for (const std::string& name : FolderEntries(mHome.Path() + "/Library/Caches")) {
        if (name.rfind(".halvorn-tmp-", 0) == 0) {
            const timespec anHourAgo[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
            ASSERT_EQ(utimensat(AT_FDCWD, (mHome.Path() + "/Library/Caches/" + name).c_str(), anHourAgo, 0), 0);
        }
    }
    testsupport::TempDir outside;
    const std::string target = outside.Write("kept.tmpABCDEF", "outside");
    mHome.Write("Documents/deep/er/note.txt.tmpz9Y8x7", "cut");
    const char* const kept[] = {"Library/Caches/plain.tmp", "Library/Caches/short.tmpABCDE",
                                "Library/Caches/sign.tmpAB-CDE", "Library/Caches/.tmpABCDEF"};
    for (const char* name : kept) {
        mHome.Write(name, "kept");
    }
    ASSERT_EQ(symlink(target.c_str(), (mHome.Path() + "/Library/Caches/link.tmpABCDEF").c_str()), 0);
    ASSERT_EQ(mkdir((mHome.Path() + "/Library/Caches/dir.tmpABCDEF").c_str(), 0700), 0);

    testsupport::LogCapture log;
    r3aFileInit();
    std::vector<std::string> entries = FolderEntries(mHome.Path() + "/Library/Caches");
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries,
              (std::vector<std::string>{".tmpABCDEF", "Upgrade", "dir.tmpABCDEF", "link.tmpABCDEF",
                                        "plain.tmp", "save.dat", "short.tmpABCDE", "sign.tmpAB-CDE"}));
    EXPECT_TRUE(FolderEntries(mHome.Path() + "/Documents/deep/er").empty());
    EXPECT_EQ(mHome.Read("Library/Caches/save.dat"), "old");
    EXPECT_EQ(outside.Read("kept.tmpABCDEF"), "outside");
    size_t removed = 0;
    for (const std::string& line : log.Lines()) {
        removed += line.find("left by a save that never completed") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(removed, 2u);
    EXPECT_TRUE(log.Contains("/Documents/deep/er/note.txt.tmpz9Y8x7, left by a save"));
    // The cut write cannot complete any more; the old file stays.
    EXPECT_NE(r3aFileClose(cut), 0);
    EXPECT_EQ(mHome.Read("Library/Caches/save.dat"), "old");
}

TEST_F(FileLayer, HandleOperations) {
    mBundle.Write("data.bin", "0123456789");
    r3aFile* file = r3aFileOpen("data.bin", "rb", nullptr);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(r3aFileSeek(file, 3, 0), 0);
    EXPECT_EQ(r3aFileGetSize(file), 10);
    EXPECT_EQ(r3aFileTell(file), 3);
    EXPECT_NE(r3aFileSeek(file, -20, 1), 0); // a failed seek is reported
    EXPECT_EQ(r3aFileTell(file), 3);
    EXPECT_NE(r3aFileSeek(file, 0, 7), 0);

    char items[8];
    EXPECT_EQ(r3aFileRead(items, 1, 4, file), 4u);
    EXPECT_EQ(r3aFileEOF(file), 0);
    EXPECT_EQ(r3aFileRead(items, 2, 4, file), 1u); // 3 bytes left: one whole 2-byte item
    EXPECT_NE(r3aFileEOF(file), 0);

    char line[8];
    memcpy(line, "keep", 5);
    EXPECT_EQ(r3aFileGetS(line, sizeof(line), file), line);
    EXPECT_STREQ(line, "keep"); // unchanged at the end of the file
    EXPECT_EQ(r3aFileClose(file), 0);
}

// A file only read is measured from its directory entry; one being written counts what it holds
// in the stream's buffer too, wherever its position stands.
TEST_F(FileLayer, TheSizeOfAFileBeingWrittenCountsItsUnflushedBytes) {
    r3aFile* written = r3aFileOpen("fresh.dat", "wb", R3A_CACHES_FOLDER);
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(r3aFileWrite("1234567", 1, 7, written), 7u);
    EXPECT_EQ(r3aFileGetSize(written), 7);
    EXPECT_EQ(r3aFileSeek(written, 1, 0), 0);
    EXPECT_EQ(r3aFileGetSize(written), 7);
    EXPECT_EQ(r3aFileTell(written), 1);
    EXPECT_EQ(r3aFileClose(written), 0);

    r3aFile* read = r3aFileOpen("fresh.dat", "rb", R3A_CACHES_FOLDER);
    ASSERT_NE(read, nullptr);
    char two[2];
    EXPECT_EQ(r3aFileRead(two, 1, 2, read), 2u);
    EXPECT_EQ(r3aFileGetSize(read), 7);
    EXPECT_EQ(r3aFileTell(read), 2);
    EXPECT_EQ(r3aFileRead(two, 1, 2, read), 2u);
    EXPECT_EQ(std::string(two, 2), "34") << "the position and the buffer stay";
    EXPECT_EQ(r3aFileClose(read), 0);
}

// A read at an offset gives the bytes there and leaves the position and what the stream holds as
// they were; one that reaches the end gives what is left, none past it. A file opened for reading
// and writing counts the bytes not yet flushed; one opened only for writing reads nothing, and its
// save is unharmed.
TEST_F(FileLayer, AReadAtAnOffsetLeavesThePositionWhereItWas) {
    mBundle.Write("data.bin", "0123456789");
    r3aFile* file = r3aFileOpen("data.bin", "rb", nullptr);
    ASSERT_NE(file, nullptr);
    char two[2];
    EXPECT_EQ(r3aFileRead(two, 1, 2, file), 2u);
    struct Case {
        int64_t offset;
        size_t size;
        const char* expected;
    };
    const Case cases[] = {{0, 3, "012"}, {7, 3, "789"}, {8, 5, "89"}, {10, 1, ""}, {42, 4, ""}, {-1, 2, ""}};
    for (const Case& c : cases) {
        char out[8] = {};
        EXPECT_EQ(std::string(out, r3aFileReadAt(file, c.offset, out, c.size)), c.expected) << c.offset;
    }
    EXPECT_EQ(r3aFileTell(file), 2);
    EXPECT_EQ(r3aFileRead(two, 1, 2, file), 2u);
    EXPECT_EQ(std::string(two, 2), "23");
    EXPECT_EQ(r3aFileClose(file), 0);

    r3aFile* both = r3aFileOpen("both.dat", "a+b", R3A_CACHES_FOLDER);
    ASSERT_NE(both, nullptr);
    EXPECT_EQ(r3aFileWrite("abcdef", 1, 6, both), 6u);
    char three[3];
    EXPECT_EQ(r3aFileReadAt(both, 2, three, 3), 3u);
    EXPECT_EQ(std::string(three, 3), "cde");
    EXPECT_EQ(r3aFileTell(both), 6);
    EXPECT_EQ(r3aFileWrite("g", 1, 1, both), 1u);
    EXPECT_EQ(r3aFileClose(both), 0);
    EXPECT_EQ(ReadThrough("both.dat", R3A_CACHES_FOLDER), "abcdefg");

    r3aFile* written = r3aFileOpen("fresh.dat", "wb", R3A_CACHES_FOLDER);
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(r3aFileWrite("abc", 1, 3, written), 3u);
    EXPECT_EQ(r3aFileReadAt(written, 0, three, 3), 0u);
    EXPECT_EQ(r3aFileClose(written), 0);
    EXPECT_EQ(ReadThrough("fresh.dat", R3A_CACHES_FOLDER), "abc");
    EXPECT_EQ(r3aFileReadAt(nullptr, 0, three, 3), 0u);
}

TEST(FileNullHandle, EveryOperationAnswersQuietly) {
    char buffer[4] = "abc";
    EXPECT_EQ(r3aFileClose(nullptr), 0);
    EXPECT_EQ(r3aFileRead(buffer, 1, 3, nullptr), 0u);
    EXPECT_EQ(r3aFileWrite(buffer, 1, 3, nullptr), 0u);
    EXPECT_EQ(r3aFileSeek(nullptr, 0, 0), 1);
    EXPECT_EQ(r3aFileTell(nullptr), 0);
    EXPECT_EQ(r3aFileGetSize(nullptr), 0);
    EXPECT_EQ(r3aFilePutC('x', nullptr), 0);
    EXPECT_EQ(r3aFileFlush(nullptr), 0);
    EXPECT_EQ(r3aFileError(nullptr), 0);
    EXPECT_EQ(r3aFilePrintf(nullptr, "%d", 1), 0);
    EXPECT_EQ(r3aFileGetS(buffer, 4, nullptr), buffer);
    EXPECT_STREQ(buffer, "abc");
}

TEST_F(FileLayer, LinesAndFormattedText) {
    r3aFileInit();
    r3aFile* out = r3aFileOpen("text.txt", "w", R3A_CACHES_FOLDER);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(r3aFilePrintf(out, "%s|%d\n", "abc", 42), 0);
    EXPECT_EQ(r3aFilePrintf(out, "%s", std::string(600, 'z').c_str()), 0);
    EXPECT_EQ(r3aFilePutC('\n', out), '\n');
    EXPECT_EQ(r3aFileClose(out), 0);
    EXPECT_EQ(mHome.Read("Library/Caches/text.txt"), "abc|42\n" + std::string(511, 'z') + "\n");

    r3aFile* in = r3aFileOpen("text.txt", "r", R3A_CACHES_FOLDER);
    ASSERT_NE(in, nullptr);
    char line[5];
    EXPECT_STREQ(r3aFileGetS(line, sizeof(line), in), "abc|");
    EXPECT_STREQ(r3aFileGetS(line, sizeof(line), in), "42\n");
    r3aFileClose(in);
}

TEST_F(FileLayer, Directories) {
    const std::string& home = mHome.Path();
    std::vector<char> buffer(home.size() + 1);
    EXPECT_EQ(r3aGetUserDirectory(nullptr, buffer.data(), static_cast<unsigned>(buffer.size())), 0);
    EXPECT_EQ(std::string(buffer.data()), home);
    EXPECT_EQ(r3aGetUserDirectory(nullptr, buffer.data(), static_cast<unsigned>(home.size())), 1);
    EXPECT_EQ(r3aGetUserDirectory(nullptr, nullptr, 100), 1);

    std::string joined = home + "/Library/Caches/" + "NetConfig/";
    std::vector<char> path(joined.size() + 1);
    EXPECT_EQ(
        r3aGetAppDirectory("/Library/Caches/", "NetConfig/", path.data(), static_cast<unsigned>(path.size())),
        0);
    EXPECT_EQ(std::string(path.data()), joined);
    EXPECT_EQ(r3aGetAppDirectory("/Library/Caches/", "NetConfig/", path.data(),
                                 static_cast<unsigned>(joined.size())),
              2);
    EXPECT_STREQ(path.data(), ""); // never a cut path

    std::string deep = home + "/a/b/c/";
    EXPECT_EQ(r3aCreateDirectories(deep.c_str()), 0);
    EXPECT_EQ(r3aCreateDirectories(deep.c_str()), 0);
    mHome.Write("file", "x");
    EXPECT_EQ(r3aCreateDirectories((home + "/file/sub").c_str()), 1);
    EXPECT_EQ(r3aCreateDirectories(nullptr), 1);
}

// Worker threads open a listed file while the main thread rebuilds the index from the same list
// over and over. Every open must see an index naming the file (the previous one stays in force
// until the new one is in place), so each reads the home copy.
TEST_F(FileLayer, OpensDuringRebuildsAlwaysSeeAnIndex) {
    mHome.Write("Library/Caches/Upgrade/Config/Game.xml", "home");
    mBundle.Write("Config/Game.xml", "shipped");
    WriteList("Config/Other.xml\nConfig/Game.xml\n");
    r3aFileInit();

    constexpr int kWorkers = 4;
    constexpr int kOpensEach = 200;
    std::atomic<int> wrong{0};
    std::atomic<int> started{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        workers.emplace_back([&] {
            started.fetch_add(1);
            for (int i = 0; i < kOpensEach; ++i) {
                if (ReadThrough("Config/Game.xml", R3A_UPDATE_FOLDER) != "home") {
                    wrong.fetch_add(1);
                }
            }
        });
    }
    while (started.load() < kWorkers) {
        std::this_thread::yield();
    }
    for (int i = 0; i < 100; ++i) {
        r3aFileReloadUpdateList();
    }
    for (std::thread& t : workers) {
        t.join();
    }
    EXPECT_EQ(wrong.load(), 0);
}

// Links in the update folder are not followed, wherever they point; the shipped file is read and
// the refusal is logged with the name.
struct LinkCase {
    const char* name;
    const char* listed; // the list's one line
    const char* link;   // below the update folder
    bool linkToFolder;  // the link names a folder holding the file, not the file
    const char* opened; // the name opened through the update folder
};

void PrintTo(const LinkCase& c, std::ostream* os) {
    *os << c.name;
}

class UpdateFolderLinks : public FileLayer, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(UpdateFolderLinks, AreRefused) {
    const LinkCase& c = GetParam();
    testsupport::TempDir outside;
    std::string target = outside.Write("Config/Game.xml", "outside");
    mBundle.Write(c.opened, "shipped");
    mHome.Write("Library/Caches/Upgrade/.keep", "");
    WriteList(std::string(c.listed) + "\n");
    std::string link = mHome.Path() + "/Library/Caches/Upgrade/" + c.link;
    r3aCreateDirectories(link.substr(0, link.rfind('/')).c_str());
    ASSERT_EQ(symlink(c.linkToFolder ? (outside.Path() + "/Config").c_str() : target.c_str(), link.c_str()),
              0);
    testsupport::LogCapture log;
    r3aFileInit();
    EXPECT_EQ(ReadThrough(c.opened, R3A_UPDATE_FOLDER), "shipped");
    // Refused once, as a damaged copy is: a second read goes straight to the shipped file.
    EXPECT_EQ(ReadThrough(c.opened, R3A_UPDATE_FOLDER), "shipped");
    const std::vector<std::string> lines = log.Lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [&c](const std::string& line) { return line.find(c.opened) != std::string::npos; }),
              1)
        << ::testing::PrintToString(lines);
    EXPECT_TRUE(log.Contains(std::string("the update folder's ") + c.opened +
                             " is refused (a symbolic link); the shipped copy is read"));
    // Nor through an absolute name in the update folder.
    std::string absolute = mHome.Path() + "/Library/Caches/Upgrade/" + c.opened;
    EXPECT_EQ(ReadThrough(absolute.c_str(), nullptr), "<null>");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateFolderLinks,
    ::testing::Values(LinkCase{"File", "Config/Game.xml", "Config/Game.xml", false, "Config/Game.xml"},
                      LinkCase{"Folder", "Config/Game.xml", "Config", true, "Config/Game.xml"}),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return info.param.name; });

// A list that is a link (here to a device that never ends), a FIFO or a folder is refused at once
// with a log line naming it; nothing is then served from the update folder.
struct ListKindCase {
    const char* name;
    const char* reason;
    void (*make)(const std::string& path);
};

void PrintTo(const ListKindCase& c, std::ostream* os) {
    *os << c.name;
}

class UpdateListKinds : public FileLayer, public ::testing::WithParamInterface<ListKindCase> {};

TEST_P(UpdateListKinds, AreRefusedWithoutBlocking) {
    const ListKindCase& c = GetParam();
    mHome.Write("Library/Caches/Upgrade/a.txt", "home");
    mBundle.Write("a.txt", "shipped");
    GetParam().make(mHome.Path() + "/Library/Caches/Upgrade/Upgrade.list");
    testsupport::LogCapture log;
    r3aFileInit();
    EXPECT_EQ(ReadThrough("a.txt", R3A_UPDATE_FOLDER), "shipped");
    EXPECT_TRUE(
        log.Contains("Library/Caches/Upgrade/Upgrade.list is refused (" + std::string(c.reason) + ")"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateListKinds,
    ::testing::Values(ListKindCase{"LinkToDevice", "a symbolic link",
                                   [](const std::string& path) {
                                       ASSERT_EQ(symlink("/dev/zero", path.c_str()), 0);
                                   }},
                      ListKindCase{"Fifo", "not a regular file",
                                   [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
                      ListKindCase{"Folder", "not a regular file",
                                   [](const std::string& path) { ASSERT_EQ(mkdir(path.c_str(), 0700), 0); }}),
    [](const ::testing::TestParamInfo<ListKindCase>& info) { return info.param.name; });

// Neither an overlaid copy nor a shipped file that is a FIFO holds up the open.
TEST_F(FileLayer, FifosAreRefusedWithoutBlocking) {
    mHome.Write("Library/Caches/Upgrade/.keep", "");
    WriteList("over.txt\n");
    ASSERT_EQ(mkfifo((mHome.Path() + "/Library/Caches/Upgrade/over.txt").c_str(), 0600), 0);
    mBundle.Write("over.txt", "shipped");
    ASSERT_EQ(mkfifo((mBundle.Path() + "/content.fifo").c_str(), 0600), 0);
    testsupport::LogCapture log;
    r3aFileInit();
    EXPECT_EQ(ReadThrough("over.txt", R3A_UPDATE_FOLDER), "shipped");
    EXPECT_TRUE(log.Contains("the update folder's over.txt is refused (not a regular file); the shipped copy is read"));
    EXPECT_EQ(ReadThrough("content.fifo", R3A_UPDATE_FOLDER), "<null>");
    EXPECT_TRUE(log.Contains("content.fifo is refused (not a regular file)"));
    // Appending opens in place too.
    EXPECT_EQ(r3aFileOpen("content.fifo", "a", nullptr), nullptr);
}

// A huge list is read only as far as a full list could reach: names beyond are not served.
TEST_F(FileLayer, UpdateListIsReadOnlyToItsLimit) {
    const size_t limit = r3aLiveUpdateConstraint::kMaxListBytes;
    std::string list = "early.txt\n" + std::string(limit, '\n') + "late.txt\n";
    WriteList(list);
    WriteBothCopies({"early.txt", "late.txt"});
    testsupport::LogCapture log;
    r3aFileInit();
    EXPECT_EQ(ReadThrough("early.txt", R3A_UPDATE_FOLDER), "home");
    EXPECT_EQ(ReadThrough("late.txt", R3A_UPDATE_FOLDER), "shipped");
    EXPECT_TRUE(log.Contains("only the first 262144 bytes of the update list are read"));
}

// Each kind of content has its own bound for an update-folder copy, far above any shipped file.
TEST(UpdateCopyBounds, FollowTheKindOfTheName) {
    constexpr int64_t kMiB = 1 << 20;
    const std::vector<std::pair<const char*, int64_t>> cases = {
        {"Layout/Splash.npLayout", 4 * kMiB}, {"NPEngine.npConfig", 4 * kMiB},  {"Config/a.XML", 4 * kMiB},
        {"GUI/Language.csv", 4 * kMiB},       {"Entity/T.json", 4 * kMiB},      {"Config/Shop.bin", 32 * kMiB},
        {"Texture/a.png", 16 * kMiB},         {"Texture/a.pzd", 16 * kMiB},     {"Sound/bgm/menu.ogg", 16 * kMiB},
        {"Sound/sfx/hit.wav", 16 * kMiB},     {"Font/wqy-microhei.ttc", 32 * kMiB}, {"Other/file", 64 * kMiB},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(r3a::UpdateCopyByteLimit(c.first), c.second) << c.first;
    }
}

// An update-folder copy over the bound of its kind is refused with a line naming its size; the
// shipped file serves, or, when none is shipped, the line says the file is missing.
TEST_F(FileLayer, OversizedUpdateCopiesAreRefused) {
    WriteList("Layout/Big.npLayout\nLayout/New.npLayout\nLayout/Small.npLayout\n");
    const std::string big(static_cast<size_t>(r3a::UpdateCopyByteLimit("Layout/Big.npLayout")) + 1, ' ');
    mHome.Write("Library/Caches/Upgrade/Layout/Big.npLayout", big);
    mHome.Write("Library/Caches/Upgrade/Layout/New.npLayout", big);
    mHome.Write("Library/Caches/Upgrade/Layout/Small.npLayout", "home");
    mBundle.Write("Layout/Big.npLayout", "shipped");
    mBundle.Write("Layout/Small.npLayout", "shipped");
    testsupport::LogCapture log;
    r3aFileInit();
    EXPECT_EQ(ReadThrough("Layout/Big.npLayout", R3A_UPDATE_FOLDER), "shipped");
    EXPECT_TRUE(log.Contains("the update folder's Layout/Big.npLayout is refused (4194305 bytes, over the "
                             "4194304-byte bound of its kind); the shipped copy is read"));
    EXPECT_EQ(ReadThrough("Layout/New.npLayout", R3A_UPDATE_FOLDER), "<null>");
    EXPECT_TRUE(log.Contains("Layout/New.npLayout is refused (4194305 bytes, over the 4194304-byte bound of its "
                             "kind) and none is shipped: Layout/New.npLayout is missing"));
    EXPECT_EQ(ReadThrough("Layout/Small.npLayout", R3A_UPDATE_FOLDER), "home");
    // The bound is for content read through the update folder only.
    r3aFile* direct = r3aFileOpen((mHome.Path() + "/Library/Caches/Upgrade/Layout/Big.npLayout").c_str(), "rb",
                                  nullptr);
    EXPECT_NE(direct, nullptr);
    r3aFileClose(direct);
}

// A reader that cannot use an update-folder copy refuses it: the shipped file serves from then on,
// with one log line, until a new update list is read.
TEST_F(FileLayer, RefusedUpdateCopiesGiveWayToTheShippedFile) {
    WriteList("a.xml\n");
    WriteBothCopies({"a.xml"});
    testsupport::LogCapture log;
    r3aFileInit();
    EXPECT_TRUE(r3a::HasUpdateCopy("a.xml"));
    EXPECT_FALSE(r3a::HasUpdateCopy("b.xml"));
    EXPECT_TRUE(r3a::RefuseUpdateCopy("a.xml", "not readable"));
    EXPECT_TRUE(r3a::RefuseUpdateCopy("a.xml", "not readable"));
    EXPECT_FALSE(r3a::HasUpdateCopy("a.xml"));
    EXPECT_TRUE(r3a::IsUpdateCopyRefused("a.xml"));
    EXPECT_EQ(ReadThrough("a.xml", R3A_UPDATE_FOLDER), "shipped");
    size_t lines = 0;
    for (const std::string& line : log.Lines()) {
        lines += line.find("the update folder's a.xml is refused (not readable); the shipped copy is read") !=
                 std::string::npos;
    }
    EXPECT_EQ(lines, 1u);
    r3aFileReloadUpdateList();
    EXPECT_FALSE(r3a::IsUpdateCopyRefused("a.xml"));
    EXPECT_EQ(ReadThrough("a.xml", R3A_UPDATE_FOLDER), "home");
}

// Names from lists reach the log escaped: a control byte can neither end the line nor drive the
// terminal, and a backslash stays one.
TEST_F(FileLayer, NamesInRefusalLinesAreEscaped) {
    r3aFileInit();
    const struct {
        std::string name;
        const char* shown;
    } cases[] = {
        {"a\nb\x1b[2J.xml", "a\\x0Ab\\x1B[2J.xml"},
        {"tab\there\x7f.xml", "tab\\x09here\\x7F.xml"},
        {"back\\slash.xml", "back\\\\slash.xml"},
        {std::string(300, 'n'), nullptr},
    };
    for (const auto& c : cases) {
        testsupport::LogCapture log;
        r3a::RefuseUpdateCopy(c.name, "refused by the test");
        const std::vector<std::string> lines = log.Lines();
        ASSERT_EQ(lines.size(), 1u);
        for (const char byte : lines[0]) {
            EXPECT_FALSE(static_cast<unsigned char>(byte) < 0x20 || byte == 0x7F) << lines[0];
        }
        const std::string shown = c.shown != nullptr ? c.shown : std::string(256, 'n') + "...";
        EXPECT_NE(lines[0].find("the update folder's " + shown + " is refused (refused by the test)"),
                  std::string::npos)
            << lines[0];
    }
}

// ReadWithShippedFallback reads again, from the shipped file, only when the read failed on an
// update-folder copy.
TEST_F(FileLayer, ReadWithShippedFallbackRetriesOnlyAFailedUpdateCopy) {
    WriteList("u.txt\n");
    WriteBothCopies({"u.txt", "s.txt"});
    r3aFileInit();
    const auto readUnlessHome = [](const char* name, int& reads) {
        return r3a::ReadWithShippedFallback(name, "refused by the test", [name, &reads] {
            ++reads;
            const std::string content = ReadThrough(name, R3A_UPDATE_FOLDER);
            return content == "home" ? std::nullopt : std::optional<std::string>(content);
        });
    };
    int reads = 0;
    EXPECT_EQ(readUnlessHome("u.txt", reads), std::optional<std::string>("shipped"));
    EXPECT_EQ(reads, 2);
    reads = 0;
    // Not listed: the shipped file was read at once; its failure is not retried.
    mBundle.Write("s.txt", "home");
    EXPECT_EQ(readUnlessHome("s.txt", reads), std::nullopt);
    EXPECT_EQ(reads, 1);
}

} // namespace

} // namespace r3aFileTestCases
