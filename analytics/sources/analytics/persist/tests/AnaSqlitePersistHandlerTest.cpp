/*
 * Runs the SQLite record store against real files in temporary folders and checks both its answers
 * and what lies on disk. The fixture opens a new store for each test, StoreRecords fills it, and a
 * separate RawDatabase connection inspects or damages the rows. Later tests close the store first,
 * change its file, owner or neighbours, and open it again to see how it recovers. The last group
 * calls the opening functions of anastore directly, without the handler.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "AnaCipherKeys.h"
#include "AnaEncryptUtil.h"
#include "AnaErrorPopulator.h"
#include "AnaPersistTestSupport.h"
#include "AnaSqlitePersistHandler.h"
#include "AnaSqliteStore.h"
#include "AnaWallClock.h"
#include "TestSupport.h"

namespace AnaSqlitePersistHandlerTestCases {

using persisttest::kOtherTestType;
using persisttest::kTestType;
using persisttest::kUnregisteredType;
using persisttest::MakeRecord;
using persisttest::RawDatabase;
using persisttest::TestRecord;
using Records = AnaSqlitePersistHandler::Records;

// Gives each test an empty, open store in a folder of its own.
class AnaSqlitePersistHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        persisttest::RegisterTestTypes();
        // One test compares a blob with fixed enciphered bytes, so no key state may carry over
        // from an earlier test.
        AnaCipherKeys::Reset();
        store = std::make_unique<AnaSqlitePersistHandler>(dir.Path());
        ASSERT_TRUE(store->initDB(nullptr));
    }

    std::string File() const { return dir.Path() + "/.analytics.db"; }

    // Stores n records of the type through the batch, texts "r1".."rn", numbers 1..n.
    Records StoreRecords(int n, int32_t type = kTestType) {
        // The records returned are the very objects that were saved, so their ids are already
        // those of their rows.
        Records records;
        for (int i = 1; i <= n; ++i) {
            records.push_back(MakeRecord(type, "r" + std::to_string(i), i));
        }
        // EXPECT rather than ASSERT, because a failing ASSERT returns without a value and this
        // method has to return one.
        EXPECT_TRUE(store->saveObjects(records, nullptr));
        return records;
    }

    // Keeps the order of the records, so comparing the result also checks the order in which rows
    // were read. The cast holds only for records of the test types.
    static std::vector<std::string> Texts(const Records& records) {
        std::vector<std::string> texts;
        for (const auto& record : records) {
            texts.push_back(static_cast<TestRecord&>(*record).text);
        }
        return texts;
    }

    // Declared before the store so that it is destroyed after it: the database closes before its
    // folder goes.
    testsupport::TempDir dir;
    std::unique_ptr<AnaSqlitePersistHandler> store;
};

TEST_F(AnaSqlitePersistHandlerTest, TheFileHoldsExactlyTheTableAndSettings) {
    RawDatabase raw(File());
    // SQLite keeps the create statement as it was written, so spacing counts in this comparison
    // and any change to the table's layout shows up here.
    EXPECT_EQ(
        raw.Column("select sql from sqlite_master where type = 'table'"),
        std::vector<std::string>{"CREATE TABLE ana_persist (id integer primary key, type integer, priority "
                                 "integer,encLength integer,time integer, count integer, md5 integer, "
                                 "encodeData blob)"});
    // 1 is SQLite's full auto-vacuum, which gives freed pages back at commit. It has to be set
    // before the first table is made.
    EXPECT_EQ(raw.Column("pragma auto_vacuum"), std::vector<std::string>{"1"});
    EXPECT_EQ(raw.Column("pragma encoding"), std::vector<std::string>{"UTF-8"});
    struct stat info {};
    ASSERT_EQ(stat(File().c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(store->getObjectCount(nullptr), 0);
}

TEST_F(AnaSqlitePersistHandlerTest, TheDefaultFolderIsThePrivateDocumentsOfTheHome) {
    testsupport::FileSandbox sandbox(false);
    AnaSqlitePersistHandler homeStore;
    EXPECT_EQ(homeStore.getDBPath(), sandbox.Home().Path() + "/Documents");
    ASSERT_TRUE(homeStore.initDB(nullptr));
    struct stat info {};
    ASSERT_EQ(stat(homeStore.getDBPath().c_str(), &info), 0);
    // A folder also needs the execute bit to be entered, hence 0700 here and 0600 for the file in
    // it.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(stat((homeStore.getDBPath() + "/.analytics.db").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// A store replaced by a link is not followed: nothing is recorded, the link's target is untouched,
// and one line says why however often the store is tried.
TEST_F(AnaSqlitePersistHandlerTest, AStoreReplacedByALinkIsRefusedWithOneLine) {
    testsupport::TempDir linked;
    // The target is a real file with known text, so a store that followed the link would either
    // fail on it or change it, and the last check would show that.
    const std::string target = linked.Write("elsewhere.db", "not yours");
    testsupport::TempDir folder;
    const std::string link = folder.Path() + "/.analytics.db";
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    testsupport::LogCapture log;
    AnaSqlitePersistHandler linkedStore(folder.Path());
    AnaError error;
    EXPECT_FALSE(linkedStore.initDB(&error));
    // The second try must fail in the same way but add no second log line.
    EXPECT_FALSE(linkedStore.initDB(&error));
    EXPECT_EQ(error.description, "the store could not be opened");
    size_t lines = 0;
    for (const std::string& line : log.Lines()) {
        // The comparison adds 1 for a line that matches in full, so other log lines do not disturb
        // the count.
        lines += line == "Analytics: the store " + link + " is refused (a symbolic link); nothing is recorded";
    }
    EXPECT_EQ(lines, 1u);
    EXPECT_EQ(linked.Read("elsewhere.db"), "not yours");
}

TEST_F(AnaSqlitePersistHandlerTest, ABlobIsTheRecordsBytesEncipheredWithTheStoreKey) {
    auto record = MakeRecord(kTestType, "ab", 7, 1);
    // This time does not fit in 32 bits, so the round trip also shows that the column and the
    // field keep 64-bit values.
    record->setTime(1700000000123);
    record->setCount(3);
    record->setMd5(-5);
    ASSERT_TRUE(store->saveObject(record, nullptr));
    // Fields: string "ab" at tag 0 (06 02 61 62), int 7 at tag 1 (10 07); enciphered by the
    // command-line tool: openssl enc -des-cbc -K 5a74347057633973 -iv 5a74347057633973 (key "Zt4pWc9s").
    const std::vector<uint8_t> expected = {0xB6, 0x18, 0xFC, 0x0B, 0x6F, 0xEC, 0x7B, 0x58};
    RawDatabase raw(File());
    EXPECT_EQ(raw.Blob(record->id()), expected);
    // The six plain bytes are padded to one 8-byte cipher block, so encLength is 8, the length of
    // the stored blob and not of the plain bytes.
    EXPECT_EQ(
        raw.Column("select type || ',' || priority || ',' || encLength || ',' || time || ',' || count || ',' "
                   "|| md5 from ana_persist"),
        std::vector<std::string>{"61,1,8,1700000000123,3,-5"});
    auto plain = AnaEncryptUtil::deCryptDES(expected, AnaCipherKeys::StoreKey());
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(*plain, (std::vector<uint8_t>{0x06, 0x02, 0x61, 0x62, 0x10, 0x07}));

    // Text and number come back through the blob, while time, count, md5 and encLength come from
    // the row's own columns.
    auto back = store->getObjectById(record->id(), nullptr);
    ASSERT_NE(back, nullptr);
    auto& restored = static_cast<TestRecord&>(*back);
    EXPECT_EQ(restored.text, "ab");
    EXPECT_EQ(restored.number, 7);
    EXPECT_EQ(restored.time(), 1700000000123);
    EXPECT_EQ(restored.count(), 3);
    EXPECT_EQ(restored.md5(), -5);
    EXPECT_EQ(restored.encLength(), 8);
}

TEST_F(AnaSqlitePersistHandlerTest, InsertsGiveRecordsTheirRowIds) {
    auto single = MakeRecord(kTestType, "one");
    ASSERT_TRUE(store->saveObject(single, nullptr));
    Records batch = StoreRecords(3);
    std::vector<int32_t> ids = {single->id()};
    for (const auto& record : batch) {
        ids.push_back(record->id());
    }
    // The single insert takes row 1 and the batch rows 2 to 4, so batch[1] has id 3 and must read
    // back as "r2".
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 3, 4}));
    auto back = store->getObjectById(batch[1]->id(), nullptr);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(static_cast<TestRecord&>(*back).text, "r2");
}

TEST_F(AnaSqlitePersistHandlerTest, UpdatingANeverStoredRecordInsertsItAndReplacingKeepsItsRow) {
    StoreRecords(1);
    auto fresh = MakeRecord(kTestType, "fresh");
    // A record not stored yet has id 0. The update must insert it under a new id, here 2 after the
    // one row already present, and not write a row numbered 0.
    ASSERT_TRUE(store->updateObject(fresh, nullptr));
    EXPECT_EQ(fresh->id(), 2);
    RawDatabase raw(File());
    EXPECT_EQ(raw.Count("id = 0"), 0);
    fresh->text = "changed";
    // Now the record carries id 2, so the same call replaces that row and the count stays at 2.
    ASSERT_TRUE(store->updateObject(fresh, nullptr));
    EXPECT_EQ(store->getObjectCount(nullptr), 2);
    EXPECT_EQ(static_cast<TestRecord&>(*store->getObjectById(2, nullptr)).text, "changed");
}

TEST_F(AnaSqlitePersistHandlerTest, AnUnregisteredTypeIsRefusedAloneStoredInABatchAndKeptWhenRead) {
    auto lone = MakeRecord(kUnregisteredType, "lone");
    AnaError error;
    // A lone save checks the type before it writes, so the table stays empty.
    EXPECT_FALSE(store->saveObject(lone, &error));
    EXPECT_EQ(error.domain, "AnalyticsErrorDomain");
    EXPECT_EQ(error.code, 5);
    EXPECT_EQ(error.description, "unsupported persist type ,must regist in AnalyticsPersistObjectRegister");
    EXPECT_EQ(store->getObjectCount(nullptr), 0);

    // The batch does not refuse the type, which is how a row that cannot be rebuilt gets into the
    // table.
    ASSERT_TRUE(
        store->saveObjects({MakeRecord(kUnregisteredType, "kept"), MakeRecord(kTestType, "ok")}, nullptr));
    AnaError readError;
    auto all = store->getObjectsWithCount(10, &readError);
    // A read can give records and an error together: the readable row is returned while the error
    // tells of the skipped one.
    ASSERT_TRUE(all.has_value());
    EXPECT_EQ(Texts(*all), std::vector<std::string>{"ok"});
    EXPECT_EQ(readError.code, 5);
    EXPECT_EQ(readError.description, "getPersistObjectFromResultSet failed for : error type");
    // The row of unknown type is skipped but not deleted, so two rows remain although one record
    // was returned.
    EXPECT_EQ(store->getObjectCount(nullptr), 2);
}

TEST_F(AnaSqlitePersistHandlerTest, AnUnreadableRowIsDeletedAndTheOthersReturned) {
    struct Case {
        const char* name;
        std::vector<uint8_t> blob; // set on row 2
        const char* description;
    };
    // 8 bytes of garbage do not decipher (bad padding); a valid blob of other bytes deciphers but
    // does not decode as the record.
    auto notARecord = AnaEncryptUtil::enCryptDES({0x0F, 0xFF}, AnaCipherKeys::StoreKey());
    // Checked before the table of cases below dereferences it.
    ASSERT_TRUE(notARecord.has_value());
    const Case cases[] = {
        {"garbage", {1, 2, 3, 4, 5, 6, 7, 8}, "getPersistObjectFromResultSet failed for : decrypt data"},
        {"not a record", *notARecord, "getPersistObjectFromResultSet failed for : in setEncodeData because "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts again from three good rows; the row to spoil is found by its record's
        // id and not by a fixed number.
        ASSERT_TRUE(store->deleteObjectsByType(kTestType, nullptr));
        Records stored = StoreRecords(3);
        // The temporary connection closes at the end of this statement, so it holds no lock when
        // the store reads and then deletes the row.
        RawDatabase(File()).SetBlob(stored[1]->id(), c.blob);
        AnaError error;
        auto read = store->getObjectsWithCountOfType(kTestType, 10, &error);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(Texts(*read), (std::vector<std::string>{"r1", "r3"}));
        EXPECT_EQ(error.code, 2);
        // rfind from position 0 tests for a prefix, because the text after "because " is the
        // decoder's own and is not fixed here.
        EXPECT_EQ(error.description.rfind(c.description, 0), 0u) << error.description;
        // Unlike a row of an unregistered type, a row whose bytes cannot be read is removed by the
        // read itself.
        EXPECT_EQ(RawDatabase(File()).Count("id = " + std::to_string(stored[1]->id())), 0);
        EXPECT_EQ(store->getObjectCountOfType(kTestType, nullptr), 2);
    }
}

TEST_F(AnaSqlitePersistHandlerTest, DeletingByIdsRemovesExactlyThoseRows) {
    struct Case {
        std::vector<int32_t> ids;
        std::vector<std::string> left;
    };
    const Case cases[] = {
        {{4, 7, 9}, {"r1", "r2", "r3", "r5", "r6", "r8", "r10"}},
        {{5}, {"r1", "r2", "r3", "r4", "r6", "r7", "r8", "r9", "r10"}},
        {{2, 10}, {"r1", "r3", "r4", "r5", "r6", "r7", "r8", "r9"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ids.size());
        // A new table numbers its rows from 1 again, so row n holds "rn" in each case and the ids
        // {4, 7, 9} take away exactly r4, r7 and r9.
        ASSERT_TRUE(store->rebuildDBTables(nullptr));
        StoreRecords(10);
        EXPECT_TRUE(store->deleteObjectsByIds(c.ids, nullptr));
        EXPECT_EQ(Texts(*store->getObjectsWithCount(20, nullptr)), c.left);
    }
    AnaError error;
    // An empty list is an error and not a delete without a condition, which would clear the table.
    EXPECT_FALSE(store->deleteObjectsByIds({}, &error));
    EXPECT_EQ(error.code, 5);
}

TEST_F(AnaSqlitePersistHandlerTest, ConditionsSelectByValuesListsAndOneSidedRanges) {
    // count 1..6 on the test type, and one record of the other type with count 4.
    for (int i = 1; i <= 6; ++i) {
        auto record = MakeRecord(kTestType, "c" + std::to_string(i));
        record->setCount(i);
        record->setTime(1000 * i);
        ASSERT_TRUE(store->saveObject(record, nullptr));
    }
    auto other = MakeRecord(kOtherTestType, "other");
    other->setCount(4);
    ASSERT_TRUE(store->saveObject(other, nullptr));

    struct Case {
        const char* name;
        AnaPersistCondition condition;
        std::vector<std::string> texts;
    };
    // Both bounds are inclusive: from 5 gives counts 5 and 6, up to 2 gives 1 and 2, and 4 to 4
    // gives the two records with count 4, one of each type. Numbers given as text, such as "3" for
    // count, still match the integer columns.
    const Case cases[] = {
        {"lower bound only",
         {{"type", int64_t{kTestType}}, {"count", ANAPersistPropRange{5, std::nullopt}}},
         {"c5", "c6"}},
        {"upper bound only",
         {{"type", int64_t{kTestType}}, {"count", ANAPersistPropRange{std::nullopt, 2}}},
         {"c1", "c2"}},
        {"both bounds", {{"count", ANAPersistPropRange{4, 4}}}, {"c4", "other"}},
        {"value list",
         {{"count", std::vector<AnaPersistScalar>{int64_t{1}, std::string("3")}}},
         {"c1", "c3"}},
        {"number as text", {{"type", std::string(std::to_string(kOtherTestType))}}, {"other"}},
        {"newest first, two",
         {{"type", int64_t{kTestType}},
          {"order by", AnaPersistOrderby{"time", false}},
          {"limit", int64_t{2}}},
         {"c6", "c5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnaError error;
        auto read = store->getObjectsByCondition(c.condition, &error);
        ASSERT_TRUE(read.has_value()) << error.description;
        EXPECT_EQ(Texts(*read), c.texts);
        // The limit cuts the rows returned, not the rows that match: six records match here while
        // two come back, so the two numbers are not compared.
        if (c.name != std::string("newest first, two")) {
            EXPECT_EQ(store->getObjectcountsByCondition(c.condition, nullptr),
                      static_cast<int32_t>(c.texts.size()));
        }
    }
}

TEST_F(AnaSqlitePersistHandlerTest, ConditionValuesAreNeverStatementText) {
    StoreRecords(3);
    // Pasted into a quoted SQL value, this text would close the quote and make the condition true
    // for all three rows. Bound as a value, it is just a string that no type equals.
    const std::string injection = "x' OR '1'='1";
    struct Case {
        const char* name;
        AnaPersistCondition condition;
        int32_t code; // 0: accepted, matching nothing
    };
    // Values are accepted and match nothing. Names cannot be bound in SQL, so a column or ordering
    // that is not a known one is refused with code 5, as are a range without bounds and a list
    // without values.
    const Case cases[] = {
        {"text value", {{"type", injection}}, 0},
        {"list value", {{"id", std::vector<AnaPersistScalar>{injection, std::string("1) or (1=1")}}}, 0},
        {"unknown column", {{"type = type or 1", int64_t{1}}}, 5},
        {"encodeData is no condition column", {{"encodeData", injection}}, 5},
        {"ordering by an expression",
         {{"order by", AnaPersistOrderby{"time; delete from ana_persist", true}}},
         5},
        {"empty range", {{"time", ANAPersistPropRange{}}}, 5},
        {"empty list", {{"time", std::vector<AnaPersistScalar>{}}}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnaError error;
        auto read = store->getObjectsByCondition(c.condition, &error);
        AnaError countError;
        // The count goes through the same checks as the read, with an error object of its own so
        // that the first result cannot hide the second.
        const int32_t count = store->getObjectcountsByCondition(c.condition, &countError);
        if (c.code == 0) {
            ASSERT_TRUE(read.has_value());
            EXPECT_TRUE(read->empty());
            EXPECT_EQ(count, 0);
        } else {
            EXPECT_FALSE(read.has_value());
            EXPECT_EQ(error.code, c.code);
            EXPECT_EQ(countError.code, c.code);
        }
        // All three rows must still be there after each case, including the one whose ordering
        // text holds a delete.
        EXPECT_EQ(store->getObjectCount(nullptr), 3);
    }
}

TEST_F(AnaSqlitePersistHandlerTest, ABatchIsOneTransactionThatLeavesOutRecordsWithoutBytes) {
    // A second connection sees the batch only when it is committed whole.
    RawDatabase raw(File());
    std::vector<int64_t> seenWhileWriting;
    Records batch;
    for (int i = 1; i <= 4; ++i) {
        auto record = MakeRecord(kTestType, "b" + std::to_string(i));
        // Each record counts the rows visible from the second connection just as it is being
        // encoded. A batch that committed row by row would show 1 by the second record.
        record->onEncode = [&] { seenWhileWriting.push_back(raw.Count()); };
        batch.push_back(record);
    }
    static_cast<TestRecord&>(*batch[2]).encodable = false;
    AnaError error;
    // The batch reports failure because of the third record, yet commits the other three; false
    // therefore does not mean that nothing was stored.
    EXPECT_FALSE(store->saveObjects(batch, &error));
    EXPECT_EQ(error.code, 5);
    EXPECT_EQ(error.description, "analytics persist object insert got nil nsdata ");
    // Four entries, since the record without bytes runs its hook too, and each is 0 because
    // nothing is committed until the end.
    EXPECT_EQ(seenWhileWriting, (std::vector<int64_t>{0, 0, 0, 0}));
    EXPECT_EQ(Texts(*store->getObjectsWithCount(10, nullptr)), (std::vector<std::string>{"b1", "b2", "b4"}));
    EXPECT_EQ(batch[2]->id(), 0);
    // The record left out uses up no row number, so b4 follows b2 as row 3.
    EXPECT_EQ(batch[3]->id(), 3);
    // An empty batch counts as success, unlike an empty list of ids to delete.
    EXPECT_TRUE(store->saveObjects({}, nullptr));
}

TEST_F(AnaSqlitePersistHandlerTest, AClosedStoreAnswersCodeThreeUntilReopened) {
    StoreRecords(2);
    ASSERT_TRUE(store->closeDB(nullptr));
    EXPECT_FALSE(store->isInited());
    struct Op {
        const char* name;
        // The operations signal failure in different ways (false, -1, no value, null or 0), and
        // each entry turns its own into true. For the count by condition 0 is also a normal
        // answer, so there only the error tells the two apart.
        std::function<bool(AnaError*)> run; // true when it reported failure
    };
    const Op ops[] = {
        {"saveObject", [&](AnaError* e) { return !store->saveObject(MakeRecord(kTestType, "x"), e); }},
        {"saveObjects", [&](AnaError* e) { return !store->saveObjects({MakeRecord(kTestType, "x")}, e); }},
        {"updateObject", [&](AnaError* e) { return !store->updateObject(MakeRecord(kTestType, "x"), e); }},
        {"getObjectCount", [&](AnaError* e) { return store->getObjectCount(e) == -1; }},
        {"getObjectsWithCount", [&](AnaError* e) { return !store->getObjectsWithCount(5, e).has_value(); }},
        {"getObjectById", [&](AnaError* e) { return store->getObjectById(1, e) == nullptr; }},
        {"deleteObjectById", [&](AnaError* e) { return !store->deleteObjectById(1, e); }},
        {"getObjectcountsByCondition",
         [&](AnaError* e) { return store->getObjectcountsByCondition({}, e) == 0; }},
    };
    for (const Op& op : ops) {
        SCOPED_TRACE(op.name);
        AnaError error;
        EXPECT_TRUE(op.run(&error));
        EXPECT_EQ(error.code, 3);
        EXPECT_EQ(error.description, "database is nil");
    }
    // Closing loses nothing: the two rows are read from the file again.
    ASSERT_TRUE(store->initDB(nullptr));
    EXPECT_EQ(store->getObjectCount(nullptr), 2);
}

TEST_F(AnaSqlitePersistHandlerTest, AVersionChangeRebuildsTheTableOncePerStore) {
    StoreRecords(2);
    // The first check with a changed version empties the table but leaves it in place, ready for
    // new records.
    store->checkDBEnv(true);
    EXPECT_EQ(store->getObjectCount(nullptr), 0);
    EXPECT_TRUE(store->tableExists("ana_persist"));
    StoreRecords(3);
    ASSERT_TRUE(store->closeDB(nullptr));
    ASSERT_TRUE(store->initDB(nullptr));
    // The check has already run for this store object, and closing and reopening does not arm it
    // again, so the three new records survive.
    store->checkDBEnv(true);
    EXPECT_EQ(store->getObjectCount(nullptr), 3);
}

TEST_F(AnaSqlitePersistHandlerTest, CleaningRemovesRecordsOlderThanSevenDays) {
    testsupport::VirtualClock clock;
    constexpr int64_t kNowMs = 1700000000000;
    constexpr int64_t kDayMs = 86400000;
    // Fixes the wall clock so that the ages below are exact; the virtual clock keeps time from
    // moving on between saving and cleaning.
    AnaWallClock::setStartForTesting(kNowMs);
    for (int64_t days : {8, 7, 6, 0}) {
        auto record = MakeRecord(kTestType, std::to_string(days) + " days");
        // The seven-day record is made 1 ms younger, 604799999 ms old, so it lies just inside the
        // limit of 604800000 ms and must stay, while the eight-day one goes.
        record->setTime(kNowMs - days * kDayMs + (days == 7 ? 1 : 0));
        ASSERT_TRUE(store->saveObject(record, nullptr));
    }
    EXPECT_TRUE(store->cleanExpireDatas(nullptr));
    // Takes the fixed start back so that later tests do not run with it.
    AnaWallClock::setStartForTesting(-1);
    EXPECT_EQ(Texts(*store->getObjectsWithCount(10, nullptr)),
              (std::vector<std::string>{"7 days", "6 days", "0 days"}));
}

TEST_F(AnaSqlitePersistHandlerTest, ANewPathIsRefusedWithAnError) {
    testsupport::TempDir other;
    const std::string notADirectory = other.Write("file", "x");
    struct Case {
        const char* name;
        std::string path;
        bool moved;
    };
    // The order matters: the two refused paths must leave the store in its first folder, and only
    // the last case moves it away from there.
    const Case cases[] = {
        {"a file", notADirectory, false},
        {"the current folder", dir.Path(), false},
        {"a new folder", other.Path(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnaError error;
        EXPECT_EQ(store->resetDBWithNewPath(c.path, &error), c.moved);
        // A successful move leaves the error untouched at code 0.
        EXPECT_EQ(error.code, c.moved ? 0 : 5);
    }
    EXPECT_EQ(store->getDBPath(), other.Path());
    EXPECT_TRUE(store->isInited());
    struct stat info {};
    // The move also creates the database file in the new folder at once, not at the first write.
    EXPECT_EQ(stat((other.Path() + "/.analytics.db").c_str(), &info), 0);
}

// A store SQLite finds damaged is kept beside a new one (replacing an older damaged one) with one
// log line, and the new one takes writes at once.
TEST_F(AnaSqlitePersistHandlerTest, ADamagedStoreIsMovedAsideAndMadeAnew) {
    for (const auto& c : testsupport::kFileDamages) {
        SCOPED_TRACE(c.name);
        // Enough rows for the file to span many pages, so half of it loses some.
        Records records;
        // 200 texts of 200 characters make at least 40000 bytes. After the first kind of damage
        // these rows join the one left in the new store by the previous round.
        for (int i = 0; i < 200; ++i) {
            records.push_back(MakeRecord(kTestType, std::string(200, static_cast<char>('a' + i % 26)), i));
        }
        ASSERT_TRUE(store->saveObjects(records, nullptr));
        // The store is closed first, so that the damage is done to a complete file that no
        // connection is using.
        store.reset();
        // Written again in each round, so the later comparison shows that the newly damaged store
        // takes the place of an older one.
        dir.Write(".analytics.db.damaged", "an older damaged store");
        const std::string damaged = testsupport::DamageFile(File(), c.damage);
        ASSERT_FALSE(damaged.empty());

        testsupport::LogCapture log;
        store = std::make_unique<AnaSqlitePersistHandler>(dir.Path());
        ASSERT_TRUE(store->initDB(nullptr));
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].find(File() + " is damaged"), std::string::npos) << log.Lines()[0];
        // The damaged file is kept byte for byte, so whatever can still be read from it is not
        // lost.
        EXPECT_EQ(dir.Read(".analytics.db.damaged"), damaged);

        auto record = MakeRecord(kTestType, "after", 9);
        ASSERT_TRUE(store->saveObject(record, nullptr));
        // The new store holds only this record; no rows are carried over from the damaged one.
        EXPECT_EQ(store->getObjectCount(nullptr), 1);
        auto back = store->getObjectById(record->id(), nullptr);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(static_cast<TestRecord&>(*back).text, "after");
    }
}

// A store another user owns (a run under another account made it) is left as it is, and the
// records go to a store of the user's own beside it, with one line.
TEST_F(AnaSqlitePersistHandlerTest, AnotherUsersStoreIsLeftAndOneOfTheUsersOwnTakesTheRecords) {
    constexpr uid_t kOther = 54321;
    StoreRecords(3);
    store.reset();
    // A group of -1 leaves the group as it is. Giving a file away needs root, so the test is
    // skipped for other users, and also when the user running it happens to have the chosen id.
    if (geteuid() == kOther || chown(File().c_str(), kOther, static_cast<gid_t>(-1)) != 0) {
        GTEST_SKIP() << "only root can give a file to another user here";
    }
    // Read after the change of owner and before the reopening, to compare with the file at the
    // end.
    const std::string theirs = dir.Read(".analytics.db");
    testsupport::LogCapture log;
    store = std::make_unique<AnaSqlitePersistHandler>(dir.Path());
    ASSERT_TRUE(store->initDB(nullptr));
    StoreRecords(2);
    // Two and not five: the three records in the other user's store are neither copied nor
    // counted.
    EXPECT_EQ(store->getObjectCount(nullptr), 2);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find(File() + " belongs to another user"), std::string::npos) << log.Lines()[0];
    EXPECT_EQ(dir.Read(".analytics.db"), theirs);
    struct stat info {};
    // The user's own store has the same name with the user id added, so several users can each
    // have one in the same folder.
    ASSERT_EQ(stat((File() + "." + std::to_string(geteuid())).c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, geteuid());
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(AnaSqlitePersistHandlerTest, ASoundStoreWithRowsIsOpenedAsItIs) {
    StoreRecords(50);
    store.reset();
    testsupport::LogCapture log;
    store = std::make_unique<AnaSqlitePersistHandler>(dir.Path());
    ASSERT_TRUE(store->initDB(nullptr));
    // The counterpart of the damage test: opening a sound store logs nothing. The message after <<
    // is evaluated only on failure, when there is a line to show.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0];
    EXPECT_EQ(store->getObjectCount(nullptr), 50);
    struct stat info {};
    // No copy was set aside, which shows that the check at the open does not take a sound file for
    // a damaged one.
    EXPECT_NE(stat((File() + ".damaged").c_str(), &info), 0);
}

// The store's opening itself (AnaSqliteStore), below the handler.
namespace {

// The create flag is needed because a store that was set aside has to be replaced by a new file at
// the same path.
constexpr int kFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;

// Uses lstat so that a link counts as present even when its target is missing.
bool Exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// A store with one table of rows enough for its b-tree to have interior pages.
void MakeStore(const std::string& path) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, kFlags, nullptr), SQLITE_OK);
    // The page size must be set before the first table exists. A page of 1024 bytes holds at most
    // five texts of 200 characters, so 2000 rows need at least 400 leaf pages, with interior pages
    // above them.
    ASSERT_EQ(sqlite3_exec(db,
                           "PRAGMA page_size=1024; create table t(x text);"
                           "with recursive n(i) as (select 1 union all select i + 1 from n where i < 2000)"
                           " insert into t select printf('%0200d', i) from n;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
}

// Points the right-most child of the first interior table page after page 1 (where the schema
// lives) past the end of the file. The schema still reads; only a walk of the table's b-tree
// meets the damage. Gives the file's bytes afterwards, empty when there is no such page.
std::string DamageAnInnerPage(const testsupport::TempDir& dir, const std::string& name) {
    std::string bytes = dir.Read(name);
    // A SQLite file begins with a header of 100 bytes; anything shorter has no page size to read.
    if (bytes.size() < 100) {
        return "";
    }
    // The page size is stored in two bytes, high byte first: 04 00 gives 1024. The casts keep a
    // byte above 7F from turning negative. The value 1 stands for 65536, which two bytes cannot
    // hold.
    size_t pageSize = (static_cast<unsigned char>(bytes[16]) << 8) | static_cast<unsigned char>(bytes[17]);
    if (pageSize == 1) {
        pageSize = 65536;
    }
    // Page 1 occupies the first pageSize bytes, so starting at that offset skips it and leaves the
    // schema readable.
    for (size_t page = pageSize; page + pageSize <= bytes.size(); page += pageSize) {
        if (bytes[page] == 0x05) { // an interior table b-tree page
            // Bytes 8 to 11 of an interior page hold the number of its right-most child, high byte
            // first. 7FFFFF00 is page 2147483392, far beyond the few hundred pages of this file.
            bytes[page + 8] = static_cast<char>(0x7F);
            bytes[page + 9] = static_cast<char>(0xFF);
            bytes[page + 10] = static_cast<char>(0xFF);
            bytes[page + 11] = static_cast<char>(0x00);
            dir.Write(name, bytes);
            return bytes;
        }
    }
    return "";
}

// Gives -1 when the schema cannot be read, so an unreadable file is not mistaken for an empty one.
int Tables(sqlite3* db) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "select count(*) from sqlite_schema", -1, &statement, nullptr);
    const int count = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
    sqlite3_finalize(statement);
    return count;
}

// Damage that the schema read passes over (a child page number of the table's b-tree out of
// the file) is found at the open, the store kept aside and a new one made.
TEST(AnaSqliteStore, ADamagedInnerPageIsFoundAtTheOpen) {
    testsupport::TempDir dir;
    const std::string path = dir.Path() + "/store.db";
    MakeStore(path);
    const std::string damaged = DamageAnInnerPage(dir, "store.db");
    // Fails here when no interior page was found, since the rest would then test an undamaged
    // store.
    ASSERT_FALSE(damaged.empty());

    testsupport::LogCapture log;
    sqlite3* db = anastore::OpenChecked(path, kFlags, nullptr, "Test");
    ASSERT_NE(db, nullptr);
    // The new store comes back without tables; making them is left to the caller, as the handler
    // does in initDB.
    EXPECT_EQ(Tables(db), 0);
    sqlite3_close(db);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find(path + " is damaged"), std::string::npos) << log.Lines()[0];
    EXPECT_EQ(dir.Read("store.db.damaged"), damaged);
}

// The store moves before its journal and a journal that cannot follow brings it back: whatever
// rename fails, the store and its journal stay together.
TEST(AnaSqliteStore, AStoreThatCannotMoveWholeStaysWithItsJournal) {
    const struct {
        const char* blocked; // a folder with a file in it there: a rename onto it fails
        bool moved;
    } cases[] = {
        {"", true},
        {"store.db.damaged/x", false},
        {"store.db.damaged-journal/x", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.blocked);
        testsupport::TempDir dir;
        const std::string path = dir.Write("store.db", "the store");
        dir.Write("store.db-journal", "its journal");
        if (*c.blocked != '\0') {
            dir.Write(c.blocked, "in the way");
        }
        testsupport::LogCapture log;
        EXPECT_EQ(anastore::MoveAside(path, "damage", "Test"), c.moved);
        ASSERT_EQ(log.Lines().size(), 1u);
        // Both files are expected under one name, the new or the old, with their contents
        // unchanged.
        const std::string kept = c.moved ? "store.db.damaged" : "store.db";
        EXPECT_EQ(dir.Read(kept), "the store");
        EXPECT_EQ(dir.Read(kept + "-journal"), "its journal");
        // Nothing may be left under the old name after a move, and nothing may be missing from it
        // after a failed one.
        EXPECT_EQ(Exists(path), !c.moved);
        EXPECT_EQ(Exists(path + "-journal"), !c.moved);
        if (!c.moved) {
            EXPECT_NE(log.Lines()[0].find("cannot be moved aside"), std::string::npos) << log.Lines()[0];
            // What stood in the way is not deleted to make room.
            EXPECT_EQ(dir.Read(c.blocked), "in the way");
        }
    }
}

// Another user's store is left as it is (theirs to read, not the game's to write): the records
// go to a store of the user's own beside it, said in one line.
TEST(AnaSqliteStore, AnotherUsersStoreGivesWayToOneOfTheUsersOwn) {
    constexpr uid_t kOther = 54321;
    testsupport::TempDir dir;
    const std::string path = dir.Path() + "/store.db";
    const std::string own = path + "." + std::to_string(::geteuid());
    {
        // Each stage has a log capture of its own, so the line counts do not add up across stages.
        testsupport::LogCapture log;
        // A path with no file is free to use and comes back unchanged, as does a file the user
        // owns.
        EXPECT_EQ(anastore::OwnStorePath(path, "Test"), path); // nothing there yet
        dir.Write("store.db", "mine");
        EXPECT_EQ(anastore::OwnStorePath(path, "Test"), path);
        EXPECT_TRUE(log.Lines().empty());
    }
    if (::geteuid() == kOther || ::chown(path.c_str(), kOther, static_cast<gid_t>(-1)) != 0) {
        GTEST_SKIP() << "only root can give a file to another user here (" << std::strerror(errno) << ")";
    }
    {
        testsupport::LogCapture log;
        EXPECT_EQ(anastore::OwnStorePath(path, "Test"), own);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].find(
                      path +
                      " belongs to another user (54321) and is left as it is; the records are kept in " +
                      own),
                  std::string::npos)
            << log.Lines()[0];
    }
    // Now the user's own name is taken too, by a file that belongs to the other user.
    dir.Write("store.db." + std::to_string(::geteuid()), "also not mine");
    ASSERT_EQ(::chown(own.c_str(), kOther, static_cast<gid_t>(-1)), 0);
    testsupport::LogCapture log;
    // An empty path means there is no store the user may write to; no third name is tried, and one
    // line says so.
    EXPECT_EQ(anastore::OwnStorePath(path, "Test"), "");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("belong to other users"), std::string::npos) << log.Lines()[0];
    // Choosing a path leaves the first store's contents as they were in every stage.
    EXPECT_EQ(dir.Read("store.db"), "mine");
}

} // namespace

} // namespace AnaSqlitePersistHandlerTestCases
