// Every local save refuses content larger than its buffer whole: the old file stays as it was
// and a log line says why, so a save can never leave a cut file that later reads as malformed.
// (The notes file chooses the newest notes that fit before it gets here.)

#include "LocalSaveBase.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <sys/stat.h>

#include "GameData.h"
#include "LocalSaveHelper.h"
#include "NPBinaryStream.h"
#include "TestSupport.h"

namespace LocalSaveBaseTestCases {

namespace {

using HalvornGame::GameData;
using HalvornGame::LocalSaveHelper;

// A save that keeps nothing, as the accident log.
class ClearedFile : public HalvornGame::LocalSaveBase {
public:
    std::string GetSavedPathName() const override { return "Cleared"; }
    uint32_t GetDataVersion() const override { return 0; }
    bool DoSerialization(NPBinaryStream* /*stream*/, bool /*read*/) override { return false; }
};

// The options with 600 seen activities: 4 + 2 * 600 bytes of ids alone pass its 1024.
bool SaveOversizeOptions() {
    std::string bytes(4, '\0');
    bytes[0] = 8;
    bytes += std::string(45, '\0');          // flags, counters and the tips index
    bytes += std::string("\x58\x02\0\0", 4); // 600 ids
    bytes += std::string(1200, '\0');
    bytes += std::string(4 + 12 + 4, '\0');
    NPBinaryStream stream(static_cast<uint32_t>(bytes.size()), reinterpret_cast<uint8_t*>(&bytes[0]));
    LocalSaveHelper options;
    EXPECT_TRUE(options.Serialization(&stream, true));
    EXPECT_EQ(options.GetRecord().seenActivities.size(), 600u);
    return options.Save();
}

// The recovery file with 600 used items: 8 bytes each pass its 4096.
bool SaveOversizeRecovery() {
    GameData data;
    data.SetAccountId("acc");
    for (uint32_t id = 0; id < 600; ++id) {
        data.consumedProps[id] = 1;
    }
    return data.Save();
}

TEST(LocalSaveBaseTest, ContentLargerThanTheBufferKeepsTheOldFile) {
    const struct {
        const char* file;
        std::function<bool()> save;
    } cases[] = {
        {"OptionInfo.dat", SaveOversizeOptions},
        {"GameDataacc.dat", SaveOversizeRecovery},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        testsupport::FileSandbox files;
        const std::string path = std::string("Library/Caches/") + c.file;
        files.Home().Write(path, "old content");
        testsupport::LogCapture log;
        EXPECT_FALSE(c.save());
        EXPECT_EQ(files.Home().Read(path), "old content");
        EXPECT_TRUE(log.Contains(std::string(c.file) + " does not fit in"))
            << ::testing::PrintToString(log.Lines());
    }
}

// A save that only empties its file: one that holds something is replaced by an empty one, one
// missing is made, and one already empty is left as it is (the same file, never written again).
TEST(LocalSaveBaseTest, ClearingLeavesAnEmptyFileAndWritesOnlyWhenThereIsSomethingToEmpty) {
    const struct {
        const char* before; // nullptr: no file
        bool sameFile;
    } cases[] = {{"Crash", false}, {nullptr, false}, {"", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before != nullptr ? c.before : "(none)");
        testsupport::FileSandbox files;
        const std::string path = "Library/Caches/Cleared";
        const std::string full = files.Home().Path() + "/" + path;
        struct stat before {};
        if (c.before != nullptr) {
            files.Home().Write(path, c.before);
            ASSERT_EQ(stat(full.c_str(), &before), 0);
        }
        ClearedFile cleared;
        EXPECT_TRUE(cleared.Clear());
        struct stat after {};
        ASSERT_EQ(stat(full.c_str(), &after), 0);
        EXPECT_EQ(after.st_size, 0);
        if (c.before != nullptr) {
            EXPECT_EQ(after.st_ino == before.st_ino, c.sameFile);
        }
    }
}

} // namespace

} // namespace LocalSaveBaseTestCases
