/*
 * Exercises the SQLite C interface as the host layer provides it, with the library behind it
 * loaded on first use and exchangeable for a test. Each case first names a library through
 * UseSqliteLibraryForTesting, then makes ordinary sqlite3 calls and looks at their results and at
 * SqliteLoaded. The fixture collects the host layer's log lines and counts released buffers in
 * globals, as both callbacks are plain functions, and clears them before each case. A working
 * library must pass values through unchanged; a missing or unfit one must yield settled error
 * results and a single log line.
 */
#include "HostLog.h"
#include "HostSqlite.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstring>
#include <string>
#include <vector>

namespace HostSqliteTestCases {

namespace {

std::vector<std::string> gSqliteLines;

void CollectSqliteLine(const char* line) {
    gSqliteLines.emplace_back(line);
}

int gReleased = 0;

// Has the form of an SQLite destructor callback. It frees with delete[] on char, so only buffers
// made by new char[] may be bound with it.
void CountRelease(void* value) {
    ++gReleased;
    delete[] static_cast<char*>(value);
}

class HostSqlite : public ::testing::Test {
protected:
    HostSqlite() {
        gSqliteLines.clear();
        gReleased = 0;
        mSinkBefore = host::SetLogLineSink(&CollectSqliteLine);
    }
    ~HostSqlite() override {
        // The chosen library outlives the test object; without this a later case would go on with
        // the missing or unfit one.
        host::UseSqliteLibraryForTesting(nullptr);
        // The engine's log is the sink of the host layer's lines: later tests capture through it.
        host::SetLogLineSink(mSinkBefore);
    }

    host::LogLineSink mSinkBefore = nullptr;
};

TEST_F(HostSqlite, OpensTheLibraryOnFirstUseAndForwardsEveryKindOfValue) {
    // Switching also forgets a library that an earlier case loaded, so the check below holds in
    // whatever order the cases run.
    host::UseSqliteLibraryForTesting(nullptr);
    EXPECT_FALSE(host::SqliteLoaded());

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
    EXPECT_TRUE(host::SqliteLoaded());
    EXPECT_EQ(sqlite3_busy_timeout(db, 100), SQLITE_OK);
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE t (i INTEGER, w INTEGER, s TEXT, b BLOB)", nullptr, nullptr, &error),
              SQLITE_OK);
    EXPECT_EQ(error, nullptr);

    sqlite3_stmt* insert = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?, ?, ?, ?)", -1, &insert, nullptr), SQLITE_OK);
    // A 64-bit value past 32 bits and a blob with a zero byte reach the library intact.
    const unsigned char blob[] = {0x01, 0x00, 0xFE};
    // Parameters count from 1 but result columns from 0: what is bound as 2 here is read back as
    // column 1 below.
    EXPECT_EQ(sqlite3_bind_int(insert, 1, -7), SQLITE_OK);
    // Cut to 32 bits this would come back as 0x3456789A.
    EXPECT_EQ(sqlite3_bind_int64(insert, 2, sqlite3_int64{0x123456789A}), SQLITE_OK);
    EXPECT_EQ(sqlite3_bind_text(insert, 3, "seven", 5, SQLITE_TRANSIENT), SQLITE_OK);
    EXPECT_EQ(sqlite3_bind_blob(insert, 4, blob, sizeof blob, SQLITE_TRANSIENT), SQLITE_OK);
    EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
    EXPECT_EQ(sqlite3_changes(db), 1);
    EXPECT_EQ(sqlite3_last_insert_rowid(db), 1);
    EXPECT_EQ(sqlite3_reset(insert), SQLITE_OK);
    EXPECT_EQ(sqlite3_clear_bindings(insert), SQLITE_OK);
    EXPECT_EQ(sqlite3_finalize(insert), SQLITE_OK);

    sqlite3_stmt* select = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT i, w, s, b FROM t", -1, &select, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(select), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_count(select), 4);
    EXPECT_EQ(sqlite3_column_type(select, 1), SQLITE_INTEGER);
    EXPECT_EQ(sqlite3_column_int(select, 0), -7);
    EXPECT_EQ(sqlite3_column_int64(select, 1), sqlite3_int64{0x123456789A});
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(select, 2)), "seven");
    // The length is asserted before the comparison, which reads three bytes. A blob cut at its
    // zero byte would have length 1.
    ASSERT_EQ(sqlite3_column_bytes(select, 3), 3);
    EXPECT_EQ(std::memcmp(sqlite3_column_blob(select, 3), blob, sizeof blob), 0);
    EXPECT_EQ(sqlite3_finalize(select), SQLITE_OK);

    // A statement the library refuses: its message comes from the library and is freed by it.
    EXPECT_EQ(sqlite3_exec(db, "SELECT x FROM missing_table", nullptr, nullptr, &error), SQLITE_ERROR);
    ASSERT_NE(error, nullptr);
    EXPECT_NE(std::string(error).find("missing_table"), std::string::npos) << error;
    sqlite3_free(error);
    EXPECT_NE(std::string(sqlite3_errmsg(db)).find("missing_table"), std::string::npos);
    EXPECT_STREQ(sqlite3_errstr(SQLITE_OK), "not an error");
    EXPECT_EQ(sqlite3_close_v2(db), SQLITE_OK);
    // The refused statement is reported to its caller alone and leaves no line in the host's log.
    EXPECT_TRUE(gSqliteLines.empty());
}

TEST_F(HostSqlite, AMissingLibraryFailsEachCallAndSaysSoOnce) {
    host::UseSqliteLibraryForTesting("libhalvorn-no-such-sqlite3.so.0");
    EXPECT_FALSE(host::SqliteAvailable());
    // The pointer starts out non-null, so finding it null afterwards proves that the failed open
    // wrote it. The address is never used as a database.
    sqlite3* db = reinterpret_cast<sqlite3*>(&gReleased);
    EXPECT_EQ(sqlite3_open("store.db", &db), SQLITE_CANTOPEN);
    EXPECT_EQ(db, nullptr);
    db = reinterpret_cast<sqlite3*>(&gReleased);
    EXPECT_EQ(sqlite3_open_v2("store.db", &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_CANTOPEN);
    EXPECT_EQ(db, nullptr);
    char* error = reinterpret_cast<char*>(&gReleased);
    EXPECT_EQ(sqlite3_exec(nullptr, "SELECT 1", nullptr, nullptr, &error), SQLITE_MISUSE);
    EXPECT_EQ(error, nullptr);
    sqlite3_stmt* statement = reinterpret_cast<sqlite3_stmt*>(&gReleased);
    EXPECT_EQ(sqlite3_prepare_v2(nullptr, "SELECT 1", -1, &statement, nullptr), SQLITE_MISUSE);
    EXPECT_EQ(statement, nullptr);
    EXPECT_EQ(sqlite3_step(nullptr), SQLITE_MISUSE);
    EXPECT_EQ(sqlite3_bind_int(nullptr, 1, 1), SQLITE_MISUSE);
    EXPECT_EQ(sqlite3_bind_int64(nullptr, 1, 1), SQLITE_MISUSE);
    EXPECT_EQ(sqlite3_busy_timeout(nullptr, 1), SQLITE_MISUSE);
    // A value handed over to be kept is released as the library releases it on a failed bind.
    EXPECT_EQ(sqlite3_bind_text(nullptr, 1, new char[4](), 4, &CountRelease), SQLITE_MISUSE);
    EXPECT_EQ(sqlite3_bind_blob(nullptr, 1, new char[4](), 4, &CountRelease), SQLITE_MISUSE);
    // SQLITE_STATIC is a null destructor, so the failed bind has nothing to call and the literal
    // is left alone.
    EXPECT_EQ(sqlite3_bind_text(nullptr, 1, "kept by the caller", -1, SQLITE_STATIC), SQLITE_MISUSE);
    // One release for the text and one for the blob; the static bind adds none.
    EXPECT_EQ(gReleased, 2);
    // Column reads have no error code to return, so they answer as for an empty value.
    EXPECT_EQ(sqlite3_column_count(nullptr), 0);
    EXPECT_EQ(sqlite3_column_type(nullptr, 0), SQLITE_NULL);
    EXPECT_EQ(sqlite3_column_text(nullptr, 0), nullptr);
    EXPECT_EQ(sqlite3_column_blob(nullptr, 0), nullptr);
    EXPECT_EQ(sqlite3_column_int64(nullptr, 0), 0);
    // Callers print these messages directly, so there must be text even without a library or a
    // database.
    EXPECT_NE(sqlite3_errmsg(nullptr), nullptr);
    EXPECT_NE(sqlite3_errstr(SQLITE_ERROR), nullptr);
    EXPECT_EQ(sqlite3_finalize(nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_close(nullptr), SQLITE_OK);
    sqlite3_free(nullptr);
    EXPECT_FALSE(host::SqliteLoaded());
    // Every call above met the missing library, yet only one line was written.
    ASSERT_EQ(gSqliteLines.size(), 1u);
    EXPECT_NE(gSqliteLines[0].find("libhalvorn-no-such-sqlite3.so.0"), std::string::npos) << gSqliteLines[0];
}

TEST_F(HostSqlite, ALibraryWithoutTheNeededFunctionsIsNotUsed) {
    // The C library opens, but has none of SQLite's functions.
    host::UseSqliteLibraryForTesting("libc.so.6");
    sqlite3* db = nullptr;
    // A library that opens but is unfit gives the caller the same result as one that is missing;
    // only the log line tells them apart.
    EXPECT_EQ(sqlite3_open(":memory:", &db), SQLITE_CANTOPEN);
    EXPECT_FALSE(host::SqliteLoaded());
    ASSERT_EQ(gSqliteLines.size(), 1u);
    EXPECT_NE(gSqliteLines[0].find("lacks functions"), std::string::npos) << gSqliteLines[0];
}

} // namespace

} // namespace HostSqliteTestCases
