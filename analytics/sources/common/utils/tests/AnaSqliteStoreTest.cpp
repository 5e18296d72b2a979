#include "AnaSqliteStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "TestSupport.h"

namespace AnaSqliteStoreTestCases {

namespace {

constexpr int kFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;

bool Exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// A store with one table of rows enough for its b-tree to have interior pages.
void MakeStore(const std::string& path) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, kFlags, nullptr), SQLITE_OK);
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
    if (bytes.size() < 100) {
        return "";
    }
    size_t pageSize = (static_cast<unsigned char>(bytes[16]) << 8) | static_cast<unsigned char>(bytes[17]);
    if (pageSize == 1) {
        pageSize = 65536;
    }
    for (size_t page = pageSize; page + pageSize <= bytes.size(); page += pageSize) {
        if (bytes[page] == 0x05) { // an interior table b-tree page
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
    ASSERT_FALSE(damaged.empty());

    testsupport::LogCapture log;
    sqlite3* db = anastore::OpenChecked(path, kFlags, nullptr, "Test");
    ASSERT_NE(db, nullptr);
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
        const std::string kept = c.moved ? "store.db.damaged" : "store.db";
        EXPECT_EQ(dir.Read(kept), "the store");
        EXPECT_EQ(dir.Read(kept + "-journal"), "its journal");
        EXPECT_EQ(Exists(path), !c.moved);
        EXPECT_EQ(Exists(path + "-journal"), !c.moved);
        if (!c.moved) {
            EXPECT_NE(log.Lines()[0].find("cannot be moved aside"), std::string::npos) << log.Lines()[0];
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
        testsupport::LogCapture log;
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
    dir.Write("store.db." + std::to_string(::geteuid()), "also not mine");
    ASSERT_EQ(::chown(own.c_str(), kOther, static_cast<gid_t>(-1)), 0);
    testsupport::LogCapture log;
    EXPECT_EQ(anastore::OwnStorePath(path, "Test"), "");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("belong to other users"), std::string::npos) << log.Lines()[0];
    EXPECT_EQ(dir.Read("store.db"), "mine");
}

} // namespace

} // namespace AnaSqliteStoreTestCases
