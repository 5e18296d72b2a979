// Whole-program test of the analytics client: the wrapper enables it at start-up, the shell's
// activity reaches its life-cycle hooks, and what it keeps outlives the process.

#include "E2ESupport.h"
#include "HostPlist.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <sqlite3.h>
#include <string>
#include <sys/stat.h>

namespace AnalyticsE2ETestCases {

namespace {

// The create statement of the record store's table, as SQLite keeps it.
std::optional<std::string> TableStatement(const std::string& dbPath) {
    sqlite3* db = nullptr;
    std::optional<std::string> statement;
    if (sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* query = nullptr;
        if (sqlite3_prepare_v2(db, "select sql from sqlite_master where type='table' and name='ana_persist'",
                               -1, &query, nullptr) == SQLITE_OK &&
            sqlite3_step(query) == SQLITE_ROW) {
            statement = reinterpret_cast<const char*>(sqlite3_column_text(query, 0));
        }
        sqlite3_finalize(query);
    }
    sqlite3_close(db);
    return statement;
}

// A number in the user defaults, whether kept as an integer or a real.
std::optional<double> DefaultsNumber(const std::string& plist, const std::string& key) {
    const std::optional<host::PlistValue> defaults = host::ParsePlist(plist);
    const host::PlistValue* value = defaults ? defaults->Find(key) : nullptr;
    if (value == nullptr) {
        return std::nullopt;
    }
    if (std::optional<int64_t> integer = value->AsInteger()) {
        return static_cast<double>(*integer);
    }
    return value->AsReal();
}

TEST(AnalyticsE2ETest, TwoRunsKeepTheRecordStoreAndCountTheirLaunches) {
    testsupport::TempDir dir;
    // Away and back, then quit: the background flush closes the store, the next activation and the
    // exit flush find it again.
    const std::string script = dir.Write("script.txt", "10 resign-active\n20 become-active\n40 quit\n");
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        const e2e::RunResult result = e2e::RunHalvorn(
            dir, e2e::With({"--headless", "--script", script, "--fixed-step", "16", "--seed", "1"}));
        ASSERT_EQ(result.status, 0) << result.err;
        if (run == 2) {
            // The first run rebuilt the new store for its version; the second finds it as it was.
            EXPECT_EQ(e2e::CountLines(result.err, "ERROR: "), 0u) << result.err;
        }
    }
    const std::string dbPath = dir.Path() + "/home/Documents/.analytics.db";
    struct stat info {};
    ASSERT_EQ(stat(dbPath.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(
        TableStatement(dbPath),
        std::optional<std::string>("CREATE TABLE ana_persist (id integer primary key, type integer, priority "
                                   "integer,encLength integer,time integer, count integer, md5 integer, "
                                   "encodeData blob)"));
    EXPECT_EQ(DefaultsNumber(dir.Read("home/Library/Preferences/UserDefaults.plist"), "ana_start_count"),
              std::optional<double>(2.0));
}

} // namespace

} // namespace AnalyticsE2ETestCases
