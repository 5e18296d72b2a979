/*
 * Checks the pasteboard store by calling it and by looking at the files those calls leave on disk.
 * The fixture points two environment variables into a temporary folder, so the store works there
 * and starts with no boards folder. Tests write through SetPasteboardData or SetPasteboardItems,
 * then compare what PasteboardData gives back with folder entries, mode bits or inode numbers.
 * Links, a FIFO, stray files and folders with wide modes are planted by hand to see which calls
 * refuse them and what stays untouched.
 */
#include "HostPasteboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "TestSupport.h"

namespace HostPasteboardTestCases {

namespace {

// A picture's first bytes as a sender hands them over: NULs and high bytes must pass untouched.
const std::string kPasteboardBytes{"\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\xFF\xD9", 17};

// Uses lstat, so a link standing in for the file would show its own mode and not its target's. The
// mask keeps the nine permission bits and drops the file type. If lstat fails, the expectation
// names the path and the zeroed struct gives mode 0.
unsigned ModeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
    return static_cast<unsigned>(info.st_mode & 0777);
}

// The names in dir, sorted; none when it cannot be read.
std::vector<std::string> Entries(const std::string& dir) {
    std::vector<std::string> names;
    std::error_code error;
    // The error_code overload yields an end iterator for an absent or unreadable folder where the
    // other would throw. An empty result therefore does not tell an empty folder from a missing
    // one. Names with a leading dot are listed too, which is how leftover temporaries are noticed.
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(dir, error)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory order is unspecified; sorting lets a test compare with a literal list.
    std::sort(names.begin(), names.end());
    return names;
}

// The variables are set before the test body makes its first host call and unset afterwards, so no
// later test in the process inherits these paths. The boards folder itself is not created here:
// tests rely on it being absent at the start.
class Pasteboards : public ::testing::Test {
protected:
    Pasteboards() : mBoards(mTemp.Path() + "/boards") {
        setenv("HALVORN_PASTEBOARDS", mBoards.c_str(), 1);
        setenv("HALVORN_URL_REGISTRY", (mTemp.Path() + "/registry").c_str(), 1);
    }
    ~Pasteboards() override {
        unsetenv("HALVORN_PASTEBOARDS");
        unsetenv("HALVORN_URL_REGISTRY");
    }

    // Must stay declared before mBoards, whose initializer reads mTemp.Path(); members are built
    // in order of declaration.
    testsupport::TempDir mTemp;
    std::string mBoards;
};

} // namespace

// A name is 1 to 128 characters, starts with a letter or digit, and goes on with letters, digits,
// dot, dash or underscore. The 128 and 129 letter cases pin the length bound. The NUL case is
// built with an explicit length of 3, since as a plain literal it would end at "a", an acceptable
// name.
TEST(PasteboardNameTest, OnlyNamesThatStayInTheFolderAreTaken) {
    const std::pair<std::string, bool> cases[] = {
        {"general", true},
        {"ostrell_file", true},
        {"com.corvane.mzimo.api.apiLargeData", true},
        {"7-x_y.z", true},
        {std::string(128, 'a'), true},
        {std::string(129, 'a'), false},
        {"", false},
        {".", false},
        {"..", false},
        {".hidden", false},
        {"-x", false},
        {"_x", false},
        {"../general", false},
        {"a/b", false},
        {"a b", false},
        {"a\\b", false},
        {std::string("a\0b", 3), false},
        {"a\nb", false},
        {"caf\xC3\xA9", false},
    };
    for (const auto& [name, taken] : cases) {
        EXPECT_EQ(host::IsPasteboardName(name), taken) << name;
    }
}

TEST_F(Pasteboards, EachItemIsAPrivateFileInThePasteboardsFolderNamedAsItsType) {
    // Reading before anything was written answers nothing, even though the boards folder does not
    // exist yet.
    EXPECT_EQ(host::PasteboardData("ostrell_file", "content"), std::nullopt);
    ASSERT_TRUE(host::SetPasteboardData("ostrell_file", "content", kPasteboardBytes));
    // Read through a plain stream, not through the host, so the test proves the file holds the raw
    // bytes with no header or encoding around them.
    std::ifstream in(mBoards + "/ostrell_file/content", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
              kPasteboardBytes);
    EXPECT_EQ(ModeOf(mBoards), 0700u);
    EXPECT_EQ(ModeOf(mBoards + "/ostrell_file"), 0700u);
    EXPECT_EQ(ModeOf(mBoards + "/ostrell_file/content"), 0600u);
    EXPECT_EQ(host::PasteboardData("ostrell_file", "content"), kPasteboardBytes);
    EXPECT_EQ(host::PasteboardData("ostrell_file", "other"), std::nullopt);

    // A shorter content leaves nothing of the longer one, an empty content is present and empty,
    // and no hidden file is left behind.
    ASSERT_TRUE(host::SetPasteboardData("ostrell_file", "content", "ab"));
    // Two bytes now stand where 17 stood; a write over the old file without truncation would leave
    // 15 of them.
    EXPECT_EQ(host::PasteboardData("ostrell_file", "content"), "ab");
    ASSERT_TRUE(host::SetPasteboardData(host::kGeneralPasteboard, "content", ""));
    // Written under kGeneralPasteboard and read under the literal name, which ties the constant to
    // "general".
    EXPECT_EQ(host::PasteboardData("general", "content"), "");
    EXPECT_EQ(Entries(mBoards), (std::vector<std::string>{"general", "ostrell_file"}));
    EXPECT_EQ(Entries(mBoards + "/ostrell_file"), std::vector<std::string>{"content"});
}

TEST_F(Pasteboards, SettingItemsReplacesEveryItemOfThatPasteboardOnly) {
    ASSERT_TRUE(host::SetPasteboardItems("board", {{"a", "1"}, {"b", "2"}}));
    ASSERT_TRUE(host::SetPasteboardData("other", "a", "kept"));
    EXPECT_EQ(Entries(mBoards + "/board"), (std::vector<std::string>{"a", "b"}));

    // Setting one item is a set of the whole pasteboard: c arrives and both a and b go, while the
    // pasteboard named other is not touched.
    ASSERT_TRUE(host::SetPasteboardData("board", "c", "3"));
    EXPECT_EQ(Entries(mBoards + "/board"), std::vector<std::string>{"c"});
    EXPECT_EQ(host::PasteboardData("board", "a"), std::nullopt);
    EXPECT_EQ(host::PasteboardData("board", "c"), "3");
    EXPECT_EQ(host::PasteboardData("other", "a"), "kept");

    ASSERT_TRUE(host::SetPasteboardItems("board", {}));
    EXPECT_TRUE(Entries(mBoards + "/board").empty());

    // A refused set removes nothing.
    host::PasteboardItems tooMany;
    // The <= adds one more than the limit: indexes 0 to kMaxPasteboardItems give
    // kMaxPasteboardItems + 1 distinct names.
    for (size_t i = 0; i <= host::kMaxPasteboardItems; ++i) {
        tooMany["t" + std::to_string(i)] = "x";
    }
    EXPECT_FALSE(host::SetPasteboardItems("other", tooMany));
    // One unusable name refuses the whole set. The entry "fine" must not be written and the old
    // item a must survive, so names have to be checked before the first change on disk.
    EXPECT_FALSE(host::SetPasteboardItems("other", {{"fine", "x"}, {"../bad", "x"}}));
    EXPECT_EQ(Entries(mBoards + "/other"), std::vector<std::string>{"a"});
}

// An item set again to the bytes it holds is left as it is (apps register the same items at every
// start); an item with other bytes is replaced.
TEST_F(Pasteboards, AnItemSetToTheBytesItHoldsIsNotWrittenAgain) {
    ASSERT_TRUE(host::SetPasteboardItems("board", {{"a", kPasteboardBytes}, {"b", "2"}}));
    // Inode numbers are noted before the second set, because bytes alone cannot tell a kept file
    // from an equal one put in its place. Both items go through one call, one unchanged and one
    // changed, so the choice to keep or replace is shown to be made per item.
    struct stat a {};
    struct stat b {};
    ASSERT_EQ(stat((mBoards + "/board/a").c_str(), &a), 0);
    ASSERT_EQ(stat((mBoards + "/board/b").c_str(), &b), 0);
    ASSERT_TRUE(host::SetPasteboardItems("board", {{"a", kPasteboardBytes}, {"b", "3"}}));
    struct stat again {};
    ASSERT_EQ(stat((mBoards + "/board/a").c_str(), &again), 0);
    EXPECT_EQ(again.st_ino, a.st_ino) << "the same bytes: not rewritten";
    ASSERT_EQ(stat((mBoards + "/board/b").c_str(), &again), 0);
    EXPECT_NE(again.st_ino, b.st_ino) << "other bytes: replaced";
    EXPECT_EQ(host::PasteboardData("board", "a"), kPasteboardBytes);
    EXPECT_EQ(host::PasteboardData("board", "b"), "3");
}

// A pasteboard made for one exchange goes whole: its items and its folder, and nothing else. The
// general pasteboard, a name that would leave the folder and a pasteboard that is a link stay; a
// writer's temporary keeps its folder.
TEST_F(Pasteboards, RemovingAPasteboardTakesItsFolderAndNothingElse) {
    const std::string secret = mTemp.Write("outside/secret", "secret");
    ASSERT_TRUE(host::SetPasteboardItems("board", {{"a", "1"}, {"b", "2"}}));
    ASSERT_TRUE(host::SetPasteboardData("other", "a", "kept"));
    ASSERT_TRUE(host::SetPasteboardData("general", "a", "kept"));
    // A link planted among the items must be removed as an entry, not followed; the read of
    // outside/secret below proves that the target survives.
    ASSERT_EQ(symlink(secret.c_str(), (mBoards + "/board/linked").c_str()), 0);
    EXPECT_TRUE(host::RemovePasteboard("board"));
    EXPECT_EQ(Entries(mBoards), (std::vector<std::string>{"general", "other"}));
    EXPECT_EQ(mTemp.Read("outside/secret"), "secret");
    EXPECT_EQ(host::PasteboardData("other", "a"), "kept");
    // Already gone, or emptied by its reader first.
    EXPECT_TRUE(host::RemovePasteboard("board"));
    ASSERT_TRUE(host::RemovePasteboardItem("other", "a"));
    EXPECT_TRUE(host::RemovePasteboard("other"));
    EXPECT_EQ(Entries(mBoards), std::vector<std::string>{"general"});

    EXPECT_FALSE(host::RemovePasteboard("general"));
    // Joined to the boards folder this path leads back to that same folder, so taking it literally
    // would aim the removal at the whole store.
    EXPECT_FALSE(host::RemovePasteboard("../boards"));
    EXPECT_EQ(host::PasteboardData("general", "a"), "kept");
    ASSERT_EQ(symlink((mTemp.Path() + "/outside").c_str(), (mBoards + "/away").c_str()), 0);
    // The link leads to a real folder with a file in it; following it would delete outside/secret.
    EXPECT_FALSE(host::RemovePasteboard("away"));
    EXPECT_EQ(mTemp.Read("outside/secret"), "secret");
    ASSERT_TRUE(host::SetPasteboardData("busy", "a", "1"));
    mTemp.Write("boards/busy/.writing", "half");
    // False here does not mean that nothing changed: item a is gone, and only the dotted file
    // remains. The folder stays because it still holds that file, so its writer can finish.
    EXPECT_FALSE(host::RemovePasteboard("busy"));
    EXPECT_EQ(Entries(mBoards + "/busy"), std::vector<std::string>{".writing"});
}

TEST_F(Pasteboards, APasteboardLeftAsOneFileByAnEarlierVersionBecomesAFolder) {
    // Asked for before the file is planted, because a boards folder with a wider mode than 0700
    // could be refused and the later write would then fail for the wrong reason.
    ASSERT_TRUE(host::PasteboardDirectory().has_value());
    mTemp.Write("boards/general", "old content");
    // A plain file where a folder is expected reads as no content; its old bytes are not handed
    // out as an item. The next write then puts a folder in its place.
    EXPECT_EQ(host::PasteboardData("general", "content"), std::nullopt);
    ASSERT_TRUE(host::SetPasteboardData("general", "content", "new"));
    EXPECT_EQ(host::PasteboardData("general", "content"), "new");
}

TEST_F(Pasteboards, WithoutAChosenFolderThePasteboardsLieInTheURLRegistry) {
    // The fixture sets both variables; with this one gone the registry path decides, and the store
    // goes into a subfolder of it named pasteboards.
    unsetenv("HALVORN_PASTEBOARDS");
    EXPECT_EQ(host::PasteboardDirectory(), mTemp.Path() + "/registry/pasteboards");
    ASSERT_TRUE(host::SetPasteboardData("general", "content", "x"));
    EXPECT_EQ(mTemp.Read("registry/pasteboards/general/content"), "x");
    EXPECT_EQ(ModeOf(mTemp.Path() + "/registry/pasteboards"), 0700u);
}

TEST_F(Pasteboards, UnusableNamesAndOversizeContentWriteNothing) {
    ASSERT_TRUE(host::PasteboardDirectory().has_value());
    // Each name is tried in both places, as the pasteboard and as the item, since both become
    // parts of a path. The empty name matters because joining it would address the folder itself.
    for (const char* name : {"../escaped", ".hidden", "a/b", ""}) {
        EXPECT_FALSE(host::SetPasteboardData(name, "content", "x")) << name;
        EXPECT_EQ(host::PasteboardData(name, "content"), std::nullopt) << name;
        EXPECT_FALSE(host::SetPasteboardData("general", name, "x")) << name;
        EXPECT_EQ(host::PasteboardData("general", name), std::nullopt) << name;
    }
    // One byte over the limit. The checks below show that neither "big" nor "general" was created
    // as a side effect, so refusal comes before any pasteboard folder is made, and that nothing
    // landed beside boards.
    EXPECT_FALSE(host::SetPasteboardData("big", "content", std::string(host::kMaxPasteboardBytes + 1, 'x')));
    EXPECT_TRUE(Entries(mBoards).empty());
    EXPECT_EQ(Entries(mTemp.Path()), std::vector<std::string>{"boards"});
}

TEST_F(Pasteboards, AnOversizeFileIsNotRead) {
    // Exactly the limit is accepted for writing and for reading.
    ASSERT_TRUE(host::SetPasteboardData("full", "content", std::string(host::kMaxPasteboardBytes, 'x')));
    EXPECT_EQ(host::PasteboardData("full", "content")->size(), host::kMaxPasteboardBytes);
    // The file is grown behind the host's back, to limit + 1 bytes. The temporary stream closes at
    // the end of this statement, so the byte is in the file before the read. The whole item is
    // then refused, not cut to the limit.
    std::ofstream(mBoards + "/full/content", std::ios::binary | std::ios::app) << 'y';
    EXPECT_EQ(host::PasteboardData("full", "content"), std::nullopt);
}

TEST_F(Pasteboards, LinksAndSpecialFilesAreNeitherReadNorWrittenThrough) {
    const std::string secret = mTemp.Write("outside/secret", "secret");
    const std::string outside = mTemp.Path() + "/outside";
    ASSERT_TRUE(host::SetPasteboardData("board", "content", "x"));
    ASSERT_EQ(symlink(secret.c_str(), (mBoards + "/board/linked").c_str()), 0);
    // A plain blocking open of a FIFO for reading waits for a writer, so a reader that did not
    // guard against it would hang this test instead of failing it.
    ASSERT_EQ(mkfifo((mBoards + "/board/fifo").c_str(), 0600), 0);
    ASSERT_EQ(symlink(outside.c_str(), (mBoards + "/away").c_str()), 0);
    EXPECT_EQ(host::PasteboardData("board", "linked"), std::nullopt);
    EXPECT_EQ(host::PasteboardData("board", "fifo"), std::nullopt);
    // The secret inside is a regular file; only the link in the folder part of the path makes this
    // read fail. Checking the last part alone would not be enough.
    EXPECT_EQ(host::PasteboardData("away", "secret"), std::nullopt);
    // A pasteboard that is a link is not written through either.
    EXPECT_FALSE(host::SetPasteboardData("away", "secret", "new"));
    EXPECT_EQ(mTemp.Read("outside/secret"), "secret");
    // A write replaces the link itself; the file it pointed at keeps its bytes.
    ASSERT_TRUE(host::SetPasteboardData("board", "linked", "new"));
    EXPECT_EQ(mTemp.Read("outside/secret"), "secret");
    EXPECT_EQ(host::PasteboardData("board", "linked"), "new");
    // A FIFO under the item's name makes the set fail, whereas a link there is replaced.
    EXPECT_FALSE(host::SetPasteboardData("board", "fifo", "x"));
}

TEST_F(Pasteboards, AFolderThatIsALinkOrOpenToOthersIsRefused) {
    const std::string elsewhere = mTemp.Path() + "/elsewhere";
    // The target has the accepted mode 0700, so the refusal below can only come from the link in
    // front of it.
    ASSERT_EQ(mkdir(elsewhere.c_str(), 0700), 0);
    ASSERT_EQ(symlink(elsewhere.c_str(), mBoards.c_str()), 0);
    EXPECT_EQ(host::PasteboardDirectory(), std::nullopt);
    EXPECT_FALSE(host::SetPasteboardData("general", "content", "x"));
    EXPECT_TRUE(Entries(elsewhere).empty());

    ASSERT_EQ(unlink(mBoards.c_str()), 0);
    ASSERT_EQ(mkdir(mBoards.c_str(), 0755), 0);
    // The umask can clear bits from the mode given to mkdir; chmod sets 0755 regardless. With a
    // umask of 077 the folder would otherwise be 0700 and be accepted.
    ASSERT_EQ(chmod(mBoards.c_str(), 0755), 0);
    EXPECT_EQ(host::PasteboardDirectory(), std::nullopt);
    EXPECT_FALSE(host::SetPasteboardData("general", "content", "x"));
    EXPECT_EQ(host::PasteboardData("general", "content"), std::nullopt);
    EXPECT_TRUE(Entries(mBoards).empty());

    // A pasteboard's own folder open to others is refused as well.
    ASSERT_EQ(chmod(mBoards.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((mBoards + "/open").c_str(), 0755), 0);
    ASSERT_EQ(chmod((mBoards + "/open").c_str(), 0755), 0);
    EXPECT_FALSE(host::SetPasteboardData("open", "content", "x"));
}

} // namespace HostPasteboardTestCases
