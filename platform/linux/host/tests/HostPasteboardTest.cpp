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

unsigned ModeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
    return static_cast<unsigned>(info.st_mode & 0777);
}

// The names in dir, sorted; none when it cannot be read.
std::vector<std::string> Entries(const std::string& dir) {
    std::vector<std::string> names;
    std::error_code error;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(dir, error)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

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

    testsupport::TempDir mTemp;
    std::string mBoards;
};

} // namespace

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

TEST_F(Pasteboards, ContentIsStoredAsItStandsInAPrivateFileAndReplacedWhole) {
    EXPECT_EQ(host::PasteboardData("ostrell_file"), std::nullopt);
    ASSERT_TRUE(host::SetPasteboardData("ostrell_file", kPasteboardBytes));
    std::ifstream in(mBoards + "/ostrell_file", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
              kPasteboardBytes);
    EXPECT_EQ(ModeOf(mBoards), 0700u);
    EXPECT_EQ(ModeOf(mBoards + "/ostrell_file"), 0600u);
    EXPECT_EQ(host::PasteboardData("ostrell_file"), kPasteboardBytes);

    // A shorter content leaves nothing of the longer one, an empty content is present and empty,
    // and no hidden file is left behind.
    ASSERT_TRUE(host::SetPasteboardData("ostrell_file", "ab"));
    EXPECT_EQ(host::PasteboardData("ostrell_file"), "ab");
    ASSERT_TRUE(host::SetPasteboardData(host::kGeneralPasteboard, ""));
    EXPECT_EQ(host::PasteboardData("general"), "");
    EXPECT_EQ(Entries(mBoards), (std::vector<std::string>{"general", "ostrell_file"}));
}

TEST_F(Pasteboards, WithoutAChosenFolderThePasteboardsLieInTheURLRegistry) {
    unsetenv("HALVORN_PASTEBOARDS");
    EXPECT_EQ(host::PasteboardDirectory(), mTemp.Path() + "/registry/pasteboards");
    ASSERT_TRUE(host::SetPasteboardData("general", "x"));
    EXPECT_EQ(mTemp.Read("registry/pasteboards/general"), "x");
    EXPECT_EQ(ModeOf(mTemp.Path() + "/registry/pasteboards"), 0700u);
}

TEST_F(Pasteboards, UnusableNamesAndOversizeContentWriteNothing) {
    ASSERT_TRUE(host::PasteboardDirectory().has_value());
    for (const char* name : {"../escaped", ".hidden", "a/b", ""}) {
        EXPECT_FALSE(host::SetPasteboardData(name, "x")) << name;
        EXPECT_EQ(host::PasteboardData(name), std::nullopt) << name;
    }
    EXPECT_FALSE(host::SetPasteboardData("big", std::string(host::kMaxPasteboardBytes + 1, 'x')));
    EXPECT_TRUE(Entries(mBoards).empty());
    EXPECT_EQ(Entries(mTemp.Path()), std::vector<std::string>{"boards"});
}

TEST_F(Pasteboards, AnOversizeFileIsNotRead) {
    ASSERT_TRUE(host::SetPasteboardData("full", std::string(host::kMaxPasteboardBytes, 'x')));
    EXPECT_EQ(host::PasteboardData("full")->size(), host::kMaxPasteboardBytes);
    std::ofstream(mBoards + "/full", std::ios::binary | std::ios::app) << 'y';
    EXPECT_EQ(host::PasteboardData("full"), std::nullopt);
}

TEST_F(Pasteboards, LinksAndSpecialFilesAreNeitherReadNorWrittenThrough) {
    const std::string secret = mTemp.Write("outside/secret", "secret");
    ASSERT_TRUE(host::PasteboardDirectory().has_value());
    ASSERT_EQ(symlink(secret.c_str(), (mBoards + "/linked").c_str()), 0);
    ASSERT_EQ(mkfifo((mBoards + "/fifo").c_str(), 0600), 0);
    EXPECT_EQ(host::PasteboardData("linked"), std::nullopt);
    EXPECT_EQ(host::PasteboardData("fifo"), std::nullopt);
    // A write replaces the link itself; the file it pointed at keeps its bytes.
    ASSERT_TRUE(host::SetPasteboardData("linked", "new"));
    EXPECT_EQ(mTemp.Read("outside/secret"), "secret");
    EXPECT_EQ(host::PasteboardData("linked"), "new");
    EXPECT_FALSE(host::SetPasteboardData("fifo", "x"));
}

TEST_F(Pasteboards, AFolderThatIsALinkOrOpenToOthersIsRefused) {
    const std::string elsewhere = mTemp.Path() + "/elsewhere";
    ASSERT_EQ(mkdir(elsewhere.c_str(), 0700), 0);
    ASSERT_EQ(symlink(elsewhere.c_str(), mBoards.c_str()), 0);
    EXPECT_EQ(host::PasteboardDirectory(), std::nullopt);
    EXPECT_FALSE(host::SetPasteboardData("general", "x"));
    EXPECT_TRUE(Entries(elsewhere).empty());

    ASSERT_EQ(unlink(mBoards.c_str()), 0);
    ASSERT_EQ(mkdir(mBoards.c_str(), 0755), 0);
    ASSERT_EQ(chmod(mBoards.c_str(), 0755), 0);
    EXPECT_EQ(host::PasteboardDirectory(), std::nullopt);
    EXPECT_FALSE(host::SetPasteboardData("general", "x"));
    EXPECT_EQ(host::PasteboardData("general"), std::nullopt);
    EXPECT_TRUE(Entries(mBoards).empty());
}

} // namespace HostPasteboardTestCases
