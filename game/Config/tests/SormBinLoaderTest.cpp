/*
 * Feeds a binary table loader with files built byte by byte and checks which ones it serves, which
 * it refuses, and what it still holds afterwards. The fixture writes a table into the sandbox,
 * rewrites the integrity lists to name the tables written so far, and gives the loader a new
 * checker; a load is meaningful only after these steps. A load returns the record count, or -1 for
 * a refusal. Tests of updates put a second copy in the home folder and reload the update list, so
 * that the loader has to choose between that copy and the shipped one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>

#include "../../Game/tests/WaitingMessages.h"
#include "ConfigCenter.h"
#include "DataEncryptor.h"
#include "PopupGUI.h"
#include "SormBinLoader.h"
#include "SormTableFormat.h"
#include "SormTableTestSupport.h"
#include "TestSupport.h"
#include "r3aFile.h"

namespace SormBinLoaderTestCases {

namespace {

using HalvornGame::DataEncryptor;
using HalvornGame::SormBinLoader;

void PutLE32(std::string& bytes, size_t at, int32_t value) {
    // The four bytes from at must already be inside the string. Negative values go in as their
    // two's complement, so -3 is stored as 0xFFFFFFFD, which lets the tests write counts and
    // offsets no sound table has.
    HalvornGame::SormTable::PutLE32(reinterpret_cast<uint8_t*>(&bytes[at]), static_cast<uint32_t>(value));
}

// A table built byte by byte from the format's description: count at 12, data offset at 132,
// record k filled with the byte 'a' + k, then the trailing byte.
std::string HandTable(int32_t count, int32_t dataOffset, size_t recordBytes, size_t records,
                      char trailing = 0) {
    // The header ends at 132 + 4 = 136. count and dataOffset are written as given and never
    // compared with the records that follow, so a caller can describe a table that does not fit
    // its own bytes. A sound one with three records of 100 bytes takes 136 + 300 + 1 = 437.
    std::string bytes(136, '\0');
    PutLE32(bytes, 12, count);
    PutLE32(bytes, 132, dataOffset);
    for (size_t k = 0; k < records; ++k) {
        bytes.append(recordBytes, static_cast<char>('a' + k));
    }
    bytes.push_back(trailing);
    return bytes;
}

// A loader over a bundle whose integrity lists name every table written through the fixture.
class SormBinLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        mLoader.SetResPath("Config/");
        // Gives the loader a checker before any table exists, because without one it serves
        // nothing.
        Relist();
    }

    void WriteTable(const std::string& name, const std::string& bytes) {
        mSandbox.Bundle().Write("Config/" + name, bytes);
        List("Config/" + name, bytes);
    }
    // Names the bytes in the bundle's lists and judges tables by them from now on.
    void List(const std::string& path, const std::string& bytes) {
        // The map remembers the tables listed so far, so rewriting the lists keeps the earlier
        // ones vouched for. Listing a path again replaces its bytes, and the former content is no
        // longer accepted.
        mTables[path] = bytes;
        sormtest::WriteLists(mSandbox, sormtest::TableFiles(mTables.begin(), mTables.end()));
        Relist();
    }
    void Relist() {
        // The assignment destroys the previous checker while the loader still points to it, so the
        // new pointer has to be handed over right away, before any load.
        mChecker = std::make_unique<DataEncryptor>();
        mLoader.SetChecker(mChecker.get());
    }

    testsupport::FileSandbox mSandbox;
    std::map<std::string, std::string> mTables;
    std::unique_ptr<DataEncryptor> mChecker;
    // Declared after the checker and therefore destroyed before it: the loader holds a plain
    // pointer and does not own what it points to.
    SormBinLoader mLoader;
};

TEST_F(SormBinLoaderTest, ThreeRecordTableGivesRecordsByIndex) {
    const std::string bytes = HandTable(3, 136, 100, 3);
    ASSERT_EQ(bytes.size(), 437u);
    WriteTable("Three.bin", bytes);

    ASSERT_EQ(mLoader.LoadFile("Three.bin", true, 100), 3);
    EXPECT_EQ(mLoader.GetRecordSize(), 100);
    for (int32_t k = 0; k < 3; ++k) {
        const auto* record = static_cast<const char*>(mLoader.GetUnitByIndex(k));
        ASSERT_NE(record, nullptr);
        // Record k starts at byte 136 + 100k and is filled with its own letter.
        EXPECT_EQ(std::string(record, 100), bytes.substr(136 + 100 * k, 100)) << k;
        EXPECT_EQ(record[0], 'a' + k);
    }
    // The records lie side by side in one block, so neighbouring indexes are exactly one record
    // size apart.
    EXPECT_EQ(static_cast<const char*>(mLoader.GetUnitByIndex(1)) -
                  static_cast<const char*>(mLoader.GetUnitByIndex(0)),
              100);
    // 3 is the first index past the end; it and -1 give null instead of bytes from outside the
    // records.
    EXPECT_EQ(mLoader.GetUnitByIndex(3), nullptr);
    EXPECT_EQ(mLoader.GetUnitByIndex(-1), nullptr);
}

TEST_F(SormBinLoaderTest, ToolTableHasTheHandBuiltLayout) {
    // Leaves out the 136 header bytes and the trailing byte, so the builder under test gets bare
    // records and has to add both itself.
    const std::string records = HandTable(3, 136, 100, 3).substr(136, 300);
    const std::string built = HalvornGame::SormTable::BuildTable(records, 3, 100);
    ASSERT_EQ(built.size(), 437u);
    EXPECT_EQ(built.substr(0, 4), "SORM");
    EXPECT_EQ(built.substr(12, 4), std::string("\x03\x00\x00\x00", 4));
    // 0x88 is 136, so the data begins directly after the header.
    EXPECT_EQ(built.substr(132, 4), std::string("\x88\x00\x00\x00", 4));
    EXPECT_EQ(built.substr(136, 300), records);
    EXPECT_EQ(built.back(), '\0');
    WriteTable("Built.bin", built);
    EXPECT_EQ(mLoader.LoadFile("Built.bin", true, 100), 3);
}

TEST_F(SormBinLoaderTest, OneRecordTableDoesNotCountTheTrailingByte) {
    // One record is the telling case. Of 237 bytes, 237 - 136 - 1 = 100 belong to the record, and
    // counting the trailing byte would give 101. With three records the same slip would vanish in
    // the division, as 301 / 3 is still 100.
    WriteTable("One.bin", HandTable(1, 136, 100, 1));
    ASSERT_EQ(mLoader.LoadFile("One.bin", true, 100), 1);
    EXPECT_EQ(mLoader.GetRecordSize(), 100);
}

TEST_F(SormBinLoaderTest, EmptyTableHasNoRecords) {
    WriteTable("Empty.bin", HandTable(0, 136, 0, 0));
    // A table without records is valid: the result is 0, not the -1 of a refusal, even though
    // there is no record to compare with the consumer's 100 bytes.
    EXPECT_EQ(mLoader.LoadFile("Empty.bin", true, 100), 0);
    EXPECT_EQ(mLoader.GetUnitByIndex(0), nullptr);
}

TEST_F(SormBinLoaderTest, LayoutsThatDoNotFitAreRejected) {
    struct Case {
        const char* what;
        std::string bytes;
        // The record size the caller asks for, which the table's own has to match exactly.
        size_t consumer;
    };
    // The smallest possible file is the 136-byte header plus the trailing byte, so 136 zeros are
    // one byte short. The tables of 99 and 101 bytes per record are sound in themselves, with 297
    // and 303 data bytes for three records, and fail only against a consumer that reads 100.
    const Case cases[] = {
        {"shorter than its header", std::string(100, '\0'), 100},
        {"header without trailing byte", std::string(136, '\0'), 100},
        {"negative count", HandTable(-3, 136, 100, 3), 100},
        {"count beyond the file", HandTable(1000000, 136, 100, 3), 100},
        {"data offset inside the header", HandTable(3, 36, 100, 3), 100},
        {"negative data offset", HandTable(3, -64, 100, 3), 100},
        {"data offset past the end", HandTable(3, 1000, 100, 3), 100},
        {"records smaller than the consumer's", HandTable(3, 136, 99, 3), 100},
        {"records larger than the consumer's", HandTable(3, 136, 101, 3), 100},
        {"consumer without record size", HandTable(3, 136, 100, 3), 0},
    };
    // Each case first loads a good table, so a rejection must also drop it.
    WriteTable("Good.bin", HandTable(3, 136, 100, 3));
    for (const Case& c : cases) {
        testsupport::LogCapture log;
        ASSERT_EQ(mLoader.LoadFile("Good.bin", true, 100), 3) << c.what;
        // Writing through the fixture also lists these very bytes, so the integrity lists have
        // nothing against the table and the refusal comes from its layout.
        WriteTable("Bad.bin", c.bytes);
        EXPECT_EQ(mLoader.LoadFile("Bad.bin", true, c.consumer), -1) << c.what;
        EXPECT_EQ(mLoader.GetRecordCount(), 0) << c.what;
        EXPECT_EQ(mLoader.GetUnitByIndex(0), nullptr) << c.what;
        EXPECT_TRUE(log.Contains("SormBinLoader")) << c.what;
    }
}

TEST_F(SormBinLoaderTest, ShortFileIsRejectedBeforeTheIntegrityCheck) {
    // Messages from earlier tests may still be waiting, so the count is compared with its value
    // before the load and not with zero.
    const size_t pending = HalvornGame::PopupGUI::GetPendingCount();
    WriteTable("Short.bin", std::string(20, '\1'));
    EXPECT_EQ(mLoader.LoadFile("Short.bin", true, 100), -1);
    EXPECT_EQ(HalvornGame::PopupGUI::GetPendingCount(), pending);
}

TEST_F(SormBinLoaderTest, SameTableTwiceKeepsItLoaded) {
    WriteTable("A.bin", HandTable(3, 136, 100, 3));
    WriteTable("B.bin", HandTable(2, 136, 50, 2));
    ASSERT_EQ(mLoader.LoadFile("A.bin", true, 100), 3);
    // Kept to show that loading the held table again leaves its records in place, so pointers
    // handed out earlier stay usable.
    const void* first = mLoader.GetUnitByIndex(0);
    EXPECT_EQ(mLoader.LoadFile("A.bin", true, 100), 3);
    EXPECT_EQ(mLoader.GetUnitByIndex(0), first);
    // A consumer with another record layout is not handed the held records.
    EXPECT_EQ(mLoader.LoadFile("A.bin", true, 64), -1);
    // The refusal of the 64-byte layout is not held against the name: once another table has been
    // loaded, A.bin loads again with its proper size.
    EXPECT_EQ(mLoader.LoadFile("B.bin", true, 50), 2);
    EXPECT_EQ(mLoader.LoadFile("A.bin", true, 100), 3);
}

TEST_F(SormBinLoaderTest, FailedNameIsTriedAgain) {
    EXPECT_EQ(mLoader.LoadFile("Late.bin", true, 100), -1);
    // A failed load leaves no current name. If it did, the next call could take the table for
    // loaded and never look at the file that has appeared since.
    EXPECT_EQ(mLoader.GetCurrentFile(), "");
    WriteTable("Late.bin", HandTable(3, 136, 100, 3));
    EXPECT_EQ(mLoader.LoadFile("Late.bin", true, 100), 3);
}

TEST_F(SormBinLoaderTest, EmptyResourcePathLoadsNothingAndKeepsTheTable) {
    WriteTable("A.bin", HandTable(3, 136, 100, 3));
    ASSERT_EQ(mLoader.LoadFile("A.bin", true, 100), 3);
    mLoader.SetResPath("");
    // The load fails for want of a path and leaves the held records alone, unlike a table with a
    // bad layout, which costs the loader the one it had.
    EXPECT_EQ(mLoader.LoadFile("B.bin", true, 100), -1);
    EXPECT_NE(mLoader.GetUnitByIndex(2), nullptr);
}

TEST_F(SormBinLoaderTest, UpdatedCopyWins) {
    WriteTable("A.bin", HandTable(3, 136, 100, 3));
    const std::string updated = HandTable(2, 136, 100, 2);
    mSandbox.Home().Write("Library/Caches/Upgrade/Config/A.bin", updated);
    mSandbox.Home().Write("Library/Caches/Upgrade/Upgrade.list", "Config/A.bin\n");
    // The update list has to be read again after it is written, or the loader would go on with
    // what was known before.
    r3aFileReloadUpdateList();
    // Lists naming only the shipped bytes reject the update: the shipped copy serves.
    EXPECT_EQ(mLoader.LoadFile("A.bin", true, 100), 3);
    // Replaces the entry for the same path, so the lists now vouch for the two-record bytes and no
    // longer for the shipped ones.
    List("Config/A.bin", updated);
    // A new update list forgets the refusal.
    r3aFileReloadUpdateList();
    EXPECT_EQ(mLoader.LoadFile("A.bin", true, 100), 2);
}

// A downloaded table that its lists do not vouch for (damaged), or whose layout does not hold
// (cut after a record, though listed as it is), gives way to the shipped copy, judged by the
// shipped lists, with a line and without asking the player to reinstall.
TEST_F(SormBinLoaderTest, AnUnusableUpdatedTableGivesWayToTheShippedCopy) {
    const std::string shipped = HandTable(3, 136, 100, 3);
    const std::string good = HandTable(2, 136, 100, 2);
    struct Case {
        const char* what;
        std::string updated;
        std::string listed; // the bytes the update's lists vouch for
    };
    // The header promises three records but only two follow: 337 - 136 - 1 = 200 data bytes, which
    // cannot hold three records of 100.
    const std::string cut = HandTable(3, 136, 100, 2);
    // The damage overwrites eight bytes inside the first record and keeps the length, so only the
    // lists can tell. The cut table is listed with its own bytes, so only the layout can. Each
    // case thus fails exactly one of the two checks.
    const Case cases[] = {
        {"damaged", std::string(good).replace(140, 8, "damaged!"), good},
        {"cut after a record", cut, cut},
    };
    for (const Case& c : cases) {
        WriteTable("A.bin", shipped);
        mSandbox.Home().Write("Library/Caches/Upgrade/Config/A.bin", c.updated);
        sormtest::WriteLists(mSandbox, {{"Config/A.bin", c.listed}}, "Library/Caches/Upgrade/");
        mSandbox.Home().Write("Library/Caches/Upgrade/Upgrade.list",
                              "Config/A.bin\nModule/BackGround/bg001.npModule.bin\n"
                              "Sprite/Character/Chara_Test.npSprite.bin\n");
        r3aFileReloadUpdateList();
        // The update's lists were written directly and not through List, so the new checker has to
        // be made by hand.
        Relist();
        const size_t pending = HalvornGame::PopupGUI::GetPendingCount();
        testsupport::LogCapture log;
        ASSERT_EQ(mLoader.LoadFile("A.bin", true, 100), 3) << c.what;
        // The third record, filled with 'a' + 2 = 'c', exists in the shipped table only; the
        // updated ones carry at most two.
        EXPECT_EQ(static_cast<const char*>(mLoader.GetUnitByIndex(2))[0], 'c') << c.what;
        EXPECT_TRUE(log.Contains("the update folder's Config/A.bin is refused (not a table its integrity list "
                                 "vouches for); the shipped copy is read"))
            << c.what;
        EXPECT_EQ(HalvornGame::PopupGUI::GetPendingCount(), pending) << c.what;
        // Withdraws the update so that the next case begins with the shipped copy alone.
        mSandbox.Home().Write("Library/Caches/Upgrade/Upgrade.list", "");
        r3aFileReloadUpdateList();
    }
}

// The update's lists name the updated table only; a consumer that refuses it gets the shipped
// copy, judged by the shipped lists.
TEST_F(SormBinLoaderTest, ARefusedUpdateGivesWayToTheShippedCopy) {
    const std::string shipped = HandTable(3, 136, 100, 3);
    const std::string updated = HandTable(2, 136, 100, 2);
    // Without an update there is nothing else to offer.
    WriteTable("B.bin", shipped);
    ASSERT_EQ(mLoader.LoadFile("B.bin", true, 100), 3);
    // With no update there is no second copy to turn to. The call fails and drops the table that
    // was just loaded, as the count of 0 shows.
    EXPECT_EQ(mLoader.LoadShippedFile("B.bin", 100), -1);
    EXPECT_EQ(mLoader.GetRecordCount(), 0);

    WriteTable("A.bin", shipped);
    mSandbox.Home().Write("Library/Caches/Upgrade/Config/A.bin", updated);
    sormtest::WriteLists(mSandbox, {{"Config/A.bin", updated}}, "Library/Caches/Upgrade/");
    mSandbox.Home().Write("Library/Caches/Upgrade/Upgrade.list",
                          "Config/A.bin\nModule/BackGround/bg001.npModule.bin\n"
                          "Sprite/Character/Chara_Test.npSprite.bin\n");
    r3aFileReloadUpdateList();
    Relist();
    ASSERT_EQ(mLoader.LoadFile("A.bin", true, 100), 2);
    // The two counts tell the copies apart: 2 records come from the update, 3 from the shipped
    // table.
    EXPECT_EQ(mLoader.LoadShippedFile("A.bin", 100), 3);
    EXPECT_EQ(static_cast<const char*>(mLoader.GetUnitByIndex(2))[0], 'c');
    // Not held as current: the name reads through the update again.
    EXPECT_EQ(mLoader.LoadFile("A.bin", true, 100), 2);
}

TEST_F(SormBinLoaderTest, NoCheckerMeansNoTable) {
    // A loader of its own is needed because the fixture's was given a checker in SetUp. The table
    // below is written and listed properly, so the missing checker is the only reason to refuse
    // it.
    SormBinLoader loader;
    loader.SetResPath("Config/");
    WriteTable("A.bin", HandTable(3, 136, 100, 3));
    EXPECT_EQ(loader.LoadFile("A.bin", true, 100), -1);
}

TEST_F(SormBinLoaderTest, ConfigurationCenterChecksWhenNoCheckerIsSet) {
    SormBinLoader loader;
    loader.SetResPath("Config/");
    WriteTable("A.bin", HandTable(3, 136, 100, 3));
    // Written straight into the bundle, past WriteTable, so that no list names it although its
    // layout is sound.
    mSandbox.Bundle().Write("Config/Unlisted.bin", HandTable(3, 136, 100, 3));
    // Created after both tables are in place; the loader has no checker of its own and turns to
    // this shared instance for the check.
    HalvornGame::ConfigCenter::Create();
    HalvornGame::ConfigCenter::self->PreInit();
    EXPECT_EQ(loader.LoadFile("A.bin", true, 100), 3);
    EXPECT_EQ(loader.LoadFile("Unlisted.bin", true, 100), -1);
    HalvornGame::ConfigCenter::DestroyInstance();
    // Exactly one message waits: the listed table loads silently and only the unlisted one is
    // reported to the player.
    EXPECT_EQ(popuptest::TakeWaitingMessages().size(), 1u) << "the rejection is told";
}

TEST(SormBinLoaderFieldTest, TextStopsAtTheFieldEnd) {
    const char terminated[8] = {'a', 'b', 'c', '\0', 'x', 'x', 'x', 'x'};
    // A char array filled from single characters has no NUL at its end, so the width passed along
    // is all that stops the read.
    const char unterminated[4] = {'w', 'x', 'y', 'z'};
    EXPECT_EQ(SormBinLoader::FieldText(terminated, sizeof terminated), "abc");
    EXPECT_EQ(SormBinLoader::FieldText(unterminated, sizeof unterminated), "wxyz");
    EXPECT_EQ(SormBinLoader::FieldText(nullptr, 4), "");
}

} // namespace

} // namespace SormBinLoaderTestCases
