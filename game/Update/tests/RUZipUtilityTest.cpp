/*
 * Builds update packages in memory, unpacks them over a small update folder and compares the whole
 * tree before and after. Unpacking is all or nothing: a refused package must leave the tree as it
 * was, while a good one replaces and adds files and keeps the rest. Snapshot turns a tree into a
 * map, so one comparison covers folders, links and contents. FailingDisk swaps the file calls of
 * the unpacker to check that a fault of the disk is told apart from a fault of the archive.
 */
#include "RUZipUtility.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "RUFileUtility.h"
#include "TestSupport.h"
#include "ZipTestBuilder.h"

namespace RUZipUtilityTestCases {

namespace {

using client_update_protocpl_old::RUFileUtility;
using client_update_protocpl_old::RUZipUtility;
using testsupport::ZipTestBuilder;

// Zip keeps the Unix mode in the upper 16 bits of an entry's external attributes. 0120000 is the
// type of a symbolic link and 0777 its permission bits.
constexpr uint32_t kLinkMode = 0120777u << 16;

// Every entry below root by its path relative to root: "D" a folder, "L:" and the target a link,
// "F:" and the content a file.
void Snapshot(const std::string& root, const std::string& relative, std::map<std::string, std::string>& out) {
    const std::string folder = relative.empty() ? root : root + "/" + relative;
    DIR* dir = opendir(folder.c_str());
    // A folder that cannot be opened adds nothing, so it shows as "D" with no entries below it.
    if (dir == nullptr) {
        return;
    }
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    // Closed before going deeper: the names are collected first, so a deep tree does not keep one
    // open handle per level.
    closedir(dir);
    for (const std::string& name : names) {
        const std::string rel = relative.empty() ? name : relative + "/" + name;
        const std::string path = root + "/" + rel;
        struct stat st {};
        // lstat shows a link as a link. With stat, "Linked" would be walked as a folder and the
        // files of "Outside" would appear twice.
        lstat(path.c_str(), &st);
        if (S_ISDIR(st.st_mode)) {
            out[rel] = "D";
            Snapshot(root, rel, out);
        } else if (S_ISLNK(st.st_mode)) {
            char target[512] = {};
            // readlink adds no closing zero, so the text is cut to the count it returns. A failure
            // gives an empty target, and targets over 511 bytes are shortened.
            const ssize_t n = readlink(path.c_str(), target, sizeof(target) - 1);
            out[rel] = "L:" + std::string(target, n > 0 ? static_cast<size_t>(n) : 0);
        } else {
            std::string content;
            if (FILE* file = fopen(path.c_str(), "rb")) {
                char buffer[4096];
                size_t n = 0;
                while ((n = fread(buffer, 1, sizeof(buffer), file)) > 0) {
                    content.append(buffer, n);
                }
                fclose(file);
            }
            out[rel] = "F:" + content;
        }
    }
}

std::map<std::string, std::string> Snapshot(const std::string& root) {
    std::map<std::string, std::string> out;
    Snapshot(root, "", out);
    return out;
}

// Root holds the update folder "Upgrade", with a file the packages replace, one they leave alone
// and a link to a folder beside it, and "Outside", which nothing may ever reach.
class RUZipUtilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        root.Write("Upgrade/Config/a.bin", "old");
        root.Write("Upgrade/Keep/old.bin", "kept");
        root.Write("Outside/secret", "untouched");
        // A way out of the update folder that is already there. An entry such as "Linked/secret"
        // would overwrite "Outside/secret" if the unpacker followed it.
        ASSERT_EQ(symlink((root.Path() + "/Outside").c_str(), (Dest() + "/Linked").c_str()), 0);
    }

    std::string Dest() const { return root.Path() + "/Upgrade"; }
    // Beside the update folder and not in it, so the package is part of a snapshot of root but
    // does not count among the update's own files.
    std::string Archive() const { return root.Path() + "/update.pkg"; }

    testsupport::TempDir root;
};

// A package whose first entry is good, so that a refusal after it shows whether anything of the
// archive reached the update folder before the whole was checked.
ZipTestBuilder GoodFirst() {
    ZipTestBuilder zip;
    // Replaces a file that exists with "old" in it, so even one early write changes the snapshot.
    zip.Deflated("Config/a.bin", "new");
    return zip;
}

std::string ManyFiles(int count) {
    // The archive holds count + 1 files, because the good entry comes on top of the numbered ones.
    ZipTestBuilder zip = GoodFirst();
    for (int i = 0; i < count; ++i) {
        char name[32];
        snprintf(name, sizeof(name), "Many/f%04d", i);
        zip.Stored(name, "x");
    }
    return zip.Build();
}

// The archive is built by a function because some cases need the path of the test's root, which is
// not known when the table is set up.
struct HostileCase {
    const char* name;
    std::function<std::string(const std::string& root)> archive;
};

// Where the bad part is an entry, it follows the good one, so unpacking entry by entry without
// checking first would be caught. Keep that order when adding a case.
const HostileCase kHostile[] = {
    {"ParentName", [](const std::string&) { return GoodFirst().Stored("../evil", "x").Build(); }},
    {"ParentInside", [](const std::string&) { return GoodFirst().Stored("Config/../../evil", "x").Build(); }},
    {"AbsoluteName", [](const std::string& root) { return GoodFirst().Stored(root + "/abs", "x").Build(); }},
    {"Backslash", [](const std::string&) { return GoodFirst().Stored("a\\b", "x").Build(); }},
    {"BackslashParent", [](const std::string&) { return GoodFirst().Stored("..\\evil", "x").Build(); }},
    {"Nul", [](const std::string&) { return GoodFirst().Stored(std::string("a\0b", 3), "x").Build(); }},
    {"DrivePrefix", [](const std::string&) { return GoodFirst().Stored("C:evil", "x").Build(); }},
    {"LinkEntry",
     [](const std::string& root) {
         // A link entry's data is its target, here the folder outside. Written as a link, it would
         // open a way out for later entries.
         ZipTestBuilder zip = GoodFirst();
         zip.Stored("Config/link", root + "/Outside");
         zip.Last().external = kLinkMode;
         return zip.Build();
     }},
    {"IntoALinkOfTheFolder",
     [](const std::string&) { return GoodFirst().Stored("Linked/secret", "x").Build(); }},
    {"FileOverAFolder", [](const std::string&) { return GoodFirst().Stored("Keep", "x").Build(); }},
    {"BombOfOneGiB",
     [](const std::string&) {
         ZipTestBuilder::Entry bomb;
         bomb.name = "bomb";
         bomb.method = 8;
         bomb.size = 1u << 30;
         // DeflatedZeros fills in the CRC, and the declared size is the true one. The entry agrees
         // with itself in every field, so the refusal has to come from its size.
         bomb.data = ZipTestBuilder::DeflatedZeros(bomb.size, bomb.crc);
         return GoodFirst().Add(bomb).Build();
     }},
    {"OutgrowsItsSize",
     [](const std::string&) {
         // 64 bytes declared, with the CRC of 64 zeros: only the 16 MiB behind them give it away.
         ZipTestBuilder::Entry entry;
         entry.name = "grows";
         entry.method = 8;
         entry.size = 64;
         // Takes the CRC of the full 16 MiB, which is not wanted. The entry carries the CRC of its
         // first 64 bytes, so a reader that stopped there would find size and check in order.
         uint32_t ignored = 0;
         entry.data = ZipTestBuilder::DeflatedZeros(16u << 20, ignored);
         entry.crc = ZipTestBuilder::Crc(std::string(64, '\0'));
         return GoodFirst().Add(entry).Build();
     }},
    {"StoredEndsEarly",
     [](const std::string&) {
         ZipTestBuilder zip = GoodFirst();
         zip.Stored("short", std::string(50, 's'));
         // 100 bytes declared, 50 present, and the CRC fits those 50. The missing length is the
         // one thing that is wrong.
         zip.Last().size = 100;
         zip.Last().crc = ZipTestBuilder::Crc(std::string(50, 's'));
         return zip.Build();
     }},
    {"DeflateEndsEarly",
     [](const std::string&) {
         const std::string bytes(4000, 'q');
         ZipTestBuilder zip = GoodFirst();
         zip.Deflated("short", bytes);
         // Half of the compressed data is cut away while the size and CRC still describe all 4,000
         // bytes, so the stream stops before its end mark.
         zip.Last().data.resize(zip.Last().data.size() / 2);
         return zip.Build();
     }},
    {"OverThousandFiles", [](const std::string&) { return ManyFiles(1100); }},
    // Two files are there already (one of them replaced): 1,023 more would make 1,025.
    {"FolderOverThousandFiles", [](const std::string&) { return ManyFiles(1023); }},
    {"NameOf309Bytes",
     [](const std::string&) { return GoodFirst().Stored(std::string(309, 'n'), "x").Build(); }},
    {"BadCrc",
     [](const std::string&) {
         ZipTestBuilder zip = GoodFirst();
         zip.Deflated("Config/b.bin", "payload");
         // One flipped bit in the stored CRC. The data itself inflates to the declared size, so
         // the check alone can refuse it.
         zip.Last().crc ^= 1;
         return zip.Build();
     }},
    {"Encrypted",
     [](const std::string&) {
         ZipTestBuilder zip = GoodFirst();
         zip.Stored("Config/b.bin", "payload");
         // Bit 0 of the flags marks an entry as encrypted. The data stays plain here, so the flag
         // must be enough for a refusal.
         zip.Last().flags = 1;
         return zip.Build();
     }},
    {"UnknownMethod",
     [](const std::string&) {
         ZipTestBuilder zip = GoodFirst();
         zip.Stored("Config/b.bin", "payload");
         // Neither 0, stored, nor 8, deflated, which are the methods the good packages use.
         zip.Last().method = 99;
         return zip.Build();
     }},
    {"CutArchive",
     [](const std::string&) {
         const std::string whole = GoodFirst().Deflated("Config/b.bin", std::string(3000, 'b')).Build();
         // A zip without a comment ends in a closing record of 22 bytes. Cutting 30 removes that
         // record and the last 8 bytes of the directory before it.
         return whole.substr(0, whole.size() - 30);
     }},
    {"NotAnArchive", [](const std::string&) { return std::string("these bytes are no archive at all"); }},
    {"Empty", [](const std::string&) { return std::string(); }},
};

void PrintTo(const HostileCase& param, std::ostream* out) {
    *out << param.name;
}

class RUZipUtilityHostileTest : public RUZipUtilityTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(RUZipUtilityHostileTest, IsRefusedAndChangesNothing) {
    // Written before the snapshot is taken, so the package itself is part of both sides of the
    // comparison.
    root.Write("update.pkg", GetParam().archive(root.Path()));
    const auto before = Snapshot(root.Path());
    EXPECT_FALSE(RUZipUtility::UnZip(Archive(), Dest() + "/"));
    // Compares all of root and not just the update folder. A file that escaped, a change in
    // "Outside" or a leftover staging folder would show as well.
    EXPECT_EQ(Snapshot(root.Path()), before);
}

INSTANTIATE_TEST_SUITE_P(Archives, RUZipUtilityHostileTest, ::testing::ValuesIn(kHostile),
                         [](const ::testing::TestParamInfo<HostileCase>& info) { return info.param.name; });

TEST_F(RUZipUtilityTest, GoodPackageReplacesAddsAndIsListed) {
    ZipTestBuilder zip;
    zip.Stored("Config/", "");
    // Folder type and permissions 0755 in the upper half. The other folder entry, "Empty/",
    // carries no such mode and is recognised by its closing slash.
    zip.Last().external = 040755u << 16;
    zip.Deflated("Config/a.bin", "new");
    zip.Stored("Deep/x/y.bin", "deep");
    zip.Stored("Empty/", "");
    zip.Deflated("Big.bin", std::string(3u << 20, 'z')); // several pieces
    root.Write("update.pkg", zip.Build());

    // The expectation starts from the state before, so whatever is not changed below, such as
    // "Keep/old.bin" and the link, has to survive the unpacking.
    auto expected = Snapshot(root.Path());
    ASSERT_TRUE(RUZipUtility::UnZip(Archive(), Dest() + "/"));
    expected["Upgrade/Config/a.bin"] = "F:new";
    expected["Upgrade/Deep"] = "D";
    expected["Upgrade/Deep/x"] = "D";
    expected["Upgrade/Deep/x/y.bin"] = "F:deep";
    expected["Upgrade/Empty"] = "D";
    expected["Upgrade/Big.bin"] = "F:" + std::string(3u << 20, 'z');
    EXPECT_EQ(Snapshot(root.Path()), expected);

    const std::vector<std::string> listed = {Dest() + "/Big.bin", Dest() + "/Config/a.bin",
                                             Dest() + "/Deep/x/y.bin", Dest() + "/Keep/old.bin"};
    // "Empty" holds no file and "Linked" is a link, so neither adds to the list, while the old
    // file in "Keep" does.
    EXPECT_EQ(RUFileUtility::GenerateFileList(Dest()), listed);
}

TEST_F(RUZipUtilityTest, FolderMayBeFilledToTheListsLimit) {
    // With the two files already there (one of them replaced), 1,022 new ones make exactly 1,024.
    root.Write("update.pkg", ManyFiles(1022));
    ASSERT_TRUE(RUZipUtility::UnZip(Archive(), Dest()));
    // Pins the limit from below, as the refused case with one file more does from above. The
    // package is judged by what the folder would hold afterwards, not by its own count.
    EXPECT_EQ(RUFileUtility::GenerateFileList(Dest()).size(), 1024u);
}

TEST_F(RUZipUtilityTest, MissingFolderIsMadeAndLeftoverStagingCleared) {
    ASSERT_EQ(RUFileUtility::DeleteDirectoryRecusively(Dest()), 0);
    // Staging happens beside the target, under its name with ".staging" added. Content left there
    // by an earlier run must not be carried into the update folder.
    root.Write("Upgrade.staging/stale", "from a crash");
    root.Write("update.pkg", GoodFirst().Build());
    ASSERT_TRUE(RUZipUtility::UnZip(Archive(), Dest()));
    // The full tree is spelled out, so a surviving "Upgrade.staging" or a stale file moved into
    // place would break the comparison.
    const std::map<std::string, std::string> expected = {{"Outside", "D"},
                                                         {"Outside/secret", "F:untouched"},
                                                         {"Upgrade", "D"},
                                                         {"Upgrade/Config", "D"},
                                                         {"Upgrade/Config/a.bin", "F:new"},
                                                         {"update.pkg", "F:" + GoodFirst().Build()}};
    EXPECT_EQ(Snapshot(root.Path()), expected);
}

// A disk that fails while the package is unpacked: lstat failing with one errno below one path,
// reads of the package failing at or past one offset.
struct FailingDisk {
    // The settings are static because the replacement calls are plain functions with no argument
    // for an object. So one FailingDisk may exist at a time.
    static inline std::string lstatPrefix;
    static inline int lstatErrno = 0;
    static inline off_t readFrom = -1;
    static inline off_t readTo = -1;

    static int Lstat(const char* path, struct stat* st) {
        // Searching from position 0 for a match at 0 is a test for a prefix: "Upgrade/Config" also
        // covers "Upgrade/Config/a.bin". An errno of 0 switches the failure off.
        if (lstatErrno != 0 && std::string(path).rfind(lstatPrefix, 0) == 0) {
            errno = lstatErrno;
            return -1;
        }
        return ::lstat(path, st);
    }
    static ssize_t Read(int fd, void* buffer, size_t size) {
        // A seek by 0 reports the position without moving it. The range includes readFrom and
        // excludes readTo, and the start of a read decides: one that begins before the range goes
        // through even if it runs into it. With both at -1 nothing matches.
        const off_t at = lseek(fd, 0, SEEK_CUR);
        if (at >= readFrom && at < readTo) {
            errno = EIO;
            return -1;
        }
        return ::read(fd, buffer, size);
    }

    // The calls are swapped for the lifetime of the object. The destructor puts the real ones back
    // and clears the settings even when a failed assertion leaves the test early.
    FailingDisk() { RUZipUtility::SetFileCallsForTesting(&kCalls); }
    ~FailingDisk() {
        RUZipUtility::SetFileCallsForTesting(nullptr);
        lstatPrefix.clear();
        lstatErrno = 0;
        readFrom = readTo = -1;
    }
    static constexpr RUZipUtility::FileCalls kCalls = {&Lstat, &Read};
};

// Only what a package is may refuse it as the archive's fault (a refused package is remembered and
// never fetched again); a place in the update folder the file system would not show is the disk's,
// while one it says is not there is simply missing.
TEST_F(RUZipUtilityTest, AnUpdateFolderThatCannotBeLookedAtIsADiskFault) {
    const struct {
        int error;
        bool unpacks;
    } cases[] = {
        {EACCES, false}, {EIO, false},    {ELOOP, false}, {ENAMETOOLONG, false},
        {EMFILE, false}, {ENOMEM, false}, {ENOENT, true}, {ENOTDIR, true},
    };
    root.Write("update.pkg", GoodFirst().Build());
    for (const auto& c : cases) {
        SCOPED_TRACE(strerror(c.error));
        // Puts the old content back, since a case that unpacks leaves "new" behind.
        root.Write("Upgrade/Config/a.bin", "old");
        const auto before = Snapshot(root.Path());
        FailingDisk disk;
        FailingDisk::lstatPrefix = Dest() + "/Config";
        FailingDisk::lstatErrno = c.error;
        // Starts at a value no case expects, so UnZip has to set the fault itself on success as
        // well as on failure.
        RUZipUtility::Fault fault = RUZipUtility::Fault::kArchive;
        EXPECT_EQ(RUZipUtility::UnZip(Archive(), Dest(), &fault), c.unpacks);
        if (c.unpacks) {
            EXPECT_EQ(fault, RUZipUtility::Fault::kNone);
            EXPECT_EQ(root.Read("Upgrade/Config/a.bin"), "new");
        } else {
            EXPECT_EQ(fault, RUZipUtility::Fault::kDisk);
            EXPECT_EQ(Snapshot(root.Path()), before) << "nothing is moved into place";
        }
    }
}

// A read of the package the disk failed is no damaged archive, though minizip tells the two alike;
// an archive that reads whole and fails its check stays the archive's fault.
TEST_F(RUZipUtilityTest, APackageTheDiskFailsToReadIsADiskFault) {
    const std::string name = "Config/a.bin";
    // Compressed on its own just to learn how many bytes the entry's data takes in the package.
    const std::string data = ZipTestBuilder::Deflate("new");
    root.Write("update.pkg", GoodFirst().Build());
    // The entry's data follows its 30-byte local header and its name.
    const off_t dataStart = static_cast<off_t>(30 + name.size());
    const struct {
        const char* what;
        off_t from;
        off_t to;
        RUZipUtility::Fault fault;
    } cases[] = {
        {"while inflating", dataStart, dataStart + static_cast<off_t>(data.size()), RUZipUtility::Fault::kDisk},
        {"at every read", 0, 1 << 30, RUZipUtility::Fault::kDisk},
        {"never", -1, -1, RUZipUtility::Fault::kNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Taken anew in each round, so a case is compared with the state it started from.
        const auto before = Snapshot(root.Path());
        FailingDisk disk;
        FailingDisk::readFrom = c.from;
        // In the first case just the reads that start within the entry's data fail, so the
        // directory at the end of the package is still readable and the error comes up during
        // inflating.
        FailingDisk::readTo = c.to;
        RUZipUtility::Fault fault = RUZipUtility::Fault::kArchive;
        EXPECT_EQ(RUZipUtility::UnZip(Archive(), Dest(), &fault), c.fault == RUZipUtility::Fault::kNone);
        EXPECT_EQ(fault, c.fault);
        if (c.fault != RUZipUtility::Fault::kNone) {
            EXPECT_EQ(Snapshot(root.Path()), before);
        }
    }
    ZipTestBuilder damaged;
    damaged.Deflated(name, "new");
    // The disk works normally again here, as the last FailingDisk ended with the loop. One flipped
    // bit in the CRC is then the archive's own fault.
    damaged.Last().crc ^= 1;
    root.Write("update.pkg", damaged.Build());
    RUZipUtility::Fault fault = RUZipUtility::Fault::kNone;
    EXPECT_FALSE(RUZipUtility::UnZip(Archive(), Dest(), &fault));
    EXPECT_EQ(fault, RUZipUtility::Fault::kArchive);
}

} // namespace

} // namespace RUZipUtilityTestCases
