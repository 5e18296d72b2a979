#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "HostPaths.h"
#include "HostUserDefaults.h"
#include "KelvraBytes.h"
#include "KelvraConfig.h"
#include "KelvraDataConfig.h"
#include "KelvraEnv.h"
#include "KelvraEvents.h"
#include "KelvraHelper.h"
#include "KelvraPeer.h"
#include "KelvraStore.h"
#include "KelvraUser.h"
#include "TestSupport.h"

namespace KelvraStoreTestCases {

using testpeers::KelvraPeer;
using Rows = std::vector<std::vector<std::string>>;

constexpr auto kWait = testsupport::kHangGuard;

// A store in a home of its own; the test reads and writes its database through a connection of
// its own.
class KelvraStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::SetHomeOverride(mHome.Path());
        host::ResetUserDefaultsForTesting();
        KelvraConfig::getInstance().ResetForTesting();
    }
    void TearDown() override {
        mStore.reset();
        KelvraHelper::ResetForTesting();
        KelvraConfig::getInstance().ResetForTesting();
        host::ResetUserDefaultsForTesting();
        host::SetHomeOverride("");
    }

    std::string Documents() const { return mHome.Path() + "/Documents"; }
    std::string DatabasePath() const { return Documents() + "/corvane_analysis.db"; }

    KelvraStore& Open() {
        mStore.reset();
        mStore = std::make_unique<KelvraStore>(Documents());
        mStore->waitUntilIdle();
        return *mStore;
    }

    Rows Query(const std::string& sql) {
        sqlite3* db = nullptr;
        Rows rows;
        EXPECT_EQ(sqlite3_open(DatabasePath().c_str(), &db), SQLITE_OK);
        sqlite3_busy_timeout(db, 5000); // the store may be writing
        sqlite3_stmt* stmt = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sql;
        while (stmt != nullptr && sqlite3_step(stmt) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                row.emplace_back(text != nullptr ? text : "NULL");
            }
            rows.push_back(row);
        }
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return rows;
    }

    void Exec(const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(DatabasePath().c_str(), &db), SQLITE_OK);
        sqlite3_busy_timeout(db, 5000);
        char* message = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK)
            << sql << ": " << (message != nullptr ? message : "");
        sqlite3_free(message);
        sqlite3_close(db);
    }

    // count rows of status, each with the given ts and content "{\"n\":I}".
    void InsertRows(uint32_t count, uint32_t status, uint32_t firstTs, uint32_t perSecond = 1) {
        std::string sql = "BEGIN;";
        for (uint32_t i = 0; i < count; ++i) {
            sql += "insert into events(content, status, send_count, ts) values('{\"n\":" + std::to_string(i) +
                   "}', " + std::to_string(status) + ", 0, " + std::to_string(firstTs + i / perSecond) + ");";
        }
        Exec(sql + "COMMIT;");
    }

    std::string Count(const std::string& where) {
        return Query("select count(*) from events where " + where)[0][0];
    }

    static std::shared_ptr<KelvraEvent> Custom(const std::string& id) {
        auto event = std::make_shared<KelvraCustomEvent>();
        event->setEventID(id);
        return event;
    }

    void Store(std::shared_ptr<KelvraEvent> event) {
        std::promise<void> stored;
        mStore->storeEvent(std::move(event), [&stored] { stored.set_value(); });
        ASSERT_EQ(stored.get_future().wait_for(kWait), std::future_status::ready);
    }

    testsupport::TempDir mHome;
    std::unique_ptr<KelvraStore> mStore;
};

TEST_F(KelvraStoreTest, AFreshStoreHasItsTablesOwnerOnly) {
    Open();
    Rows names =
        Query("select name from sqlite_master where type in ('table', 'index') and name not like 'sqlite_%' "
              "order by name");
    EXPECT_EQ(names, (Rows{{"config"}, {"events"}, {"events_status_ts"}, {"user"}}));
    struct stat info {};
    ASSERT_EQ(::stat(DatabasePath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(host::UserDefaultInteger("KELVRA_SDK_DB_VER"), 1);
}

TEST_F(KelvraStoreTest, TheDatabaseVersionIsSetOnlyWhenAbsentOrZero) {
    const struct {
        std::optional<int64_t> before;
        int64_t after;
    } cases[] = {{std::nullopt, 1}, {0, 1}, {1, 1}, {7, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.after);
        host::RemoveUserDefault("KELVRA_SDK_DB_VER");
        if (c.before) {
            host::SetUserDefault("KELVRA_SDK_DB_VER", host::PlistValue::Integer(*c.before));
        }
        Open();
        EXPECT_EQ(host::UserDefaultInteger("KELVRA_SDK_DB_VER"), c.after);
    }
}

TEST_F(KelvraStoreTest, RowsLeftBeingSentArePendingAgainAtTheNextStart) {
    Open();
    InsertRows(3, KelvraStore::kStatusSending, 100);
    InsertRows(2, KelvraStore::kStatusPending, 200);
    KelvraStore& store = Open();
    EXPECT_EQ(Count("status = 1"), "5");
    EXPECT_EQ(store.storedEventCount(), 5u);
}

// The store opens its database as its own first task; a read on the caller's thread that comes
// first opens it there, tables and start-up reset included, and the queue's task then finds it
// open.
TEST_F(KelvraStoreTest, AReadBeforeTheFirstTaskOpensTheDatabaseOnTheCallersThread) {
    Open();
    InsertRows(2, KelvraStore::kStatusSending, 100);
    InsertRows(1, KelvraStore::kStatusPending, 200);
    mStore.reset();
    testsupport::LogCapture log;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        mStore = std::make_unique<KelvraStore>(Documents());
        // Before or after the reset of the rows left being sent, whichever thread wins.
        std::vector<KelvraStoreEvent> events;
        mStore->loadCachedEvents(events);
        EXPECT_GE(events.size(), 1u);
        mStore->waitUntilIdle();
        EXPECT_EQ(mStore->getStoredEventsNum(), 3u);
        EXPECT_EQ(mStore->storedEventCount(), 3u);
        mStore.reset();
    }
    EXPECT_FALSE(log.Contains("Failed to execute sql"));
}

// A process killed while its batch is out: the rows it marked stay in the file, and the next
// start sends them again.
TEST_F(KelvraStoreTest, AKillDuringASendLeavesItsRowsPending) {
    Open();
    InsertRows(4, KelvraStore::kStatusPending, 100);
    mStore.reset();
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        KelvraStore store(Documents());
        store.setSenderForTesting([&ready](std::vector<std::string>, std::function<void(bool)>) {
            // The batch is marked and handed over; the process dies before any answer.
            const char byte = 1;
            (void)!::write(ready[1], &byte, 1);
            ::raise(SIGKILL);
        });
        store.sendCachedEvents(-1);
        ::sleep(30);
        ::_exit(3);
    }
    ::close(ready[1]);
    char byte = 0;
    EXPECT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    EXPECT_EQ(Count("status = 2"), "4");
    KelvraStore& store = Open();
    EXPECT_EQ(Count("status = 1"), "4");
    EXPECT_EQ(store.storedEventCount(), 4u);
}

TEST_F(KelvraStoreTest, ThreeFailedSendsDeleteARow) {
    KelvraPeer peer(KelvraReportKey::Key());
    ASSERT_TRUE(peer.StartThread());
    peer.SetDefaultScript({KelvraPeer::Mode::kBody, 404, "no such report"});
    KelvraConfig::getInstance().setStatReportURL(peer.Url());
    KelvraStore& store = Open();
    Store(Custom("kept"));
    for (int attempt = 1; attempt <= 3; ++attempt) {
        SCOPED_TRACE(attempt);
        store.sendCachedEvents(-1);
        ASSERT_TRUE(peer.WaitForRequests(static_cast<size_t>(attempt), kWait));
        // The failure comes back from the dispatcher's queue; wait until it is counted.
        for (int i = 0; i < 2000 && Query("select count(*) from events where status = 2")[0][0] != "0"; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        store.waitUntilIdle();
        const Rows rows = Query("select status, send_count from events");
        if (attempt < 3) {
            EXPECT_EQ(rows, (Rows{{"1", std::to_string(attempt)}}));
            EXPECT_EQ(store.storedEventCount(), 1u);
        } else {
            EXPECT_TRUE(rows.empty());
            EXPECT_EQ(store.storedEventCount(), 0u);
        }
    }
    EXPECT_EQ(peer.Requests().size(), 3u);
}

TEST_F(KelvraStoreTest, AllPendingEventsGoInBatchesOneAfterTheOther) {
    KelvraPeer peer(KelvraReportKey::Key());
    ASSERT_TRUE(peer.StartThread());
    KelvraConfig::getInstance().setStatReportURL(peer.Url());
    Open();
    InsertRows(75, KelvraStore::kStatusPending, 1000, 5);
    KelvraStore& store = Open();
    ASSERT_EQ(store.storedEventCount(), 75u);
    store.sendCachedEvents(-1);
    ASSERT_TRUE(peer.WaitForRequests(3, kWait));
    for (int i = 0; i < 2000 && Count("1 = 1") != "0"; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    store.waitUntilIdle();
    const std::vector<KelvraPeer::Logged> requests = peer.Requests();
    ASSERT_EQ(requests.size(), 3u);
    const size_t sizes[] = {30, 30, 15};
    int n = 0;
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(requests[i].decoded) << requests[i].problem;
        ASSERT_EQ(requests[i].events.size(), sizes[i]);
        for (const std::string& event : requests[i].events) { // oldest first, none twice
            EXPECT_EQ(event, "{\"n\":" + std::to_string(n++) + "}");
        }
        EXPECT_EQ(requests[i].connection, static_cast<int>(i) + 1);
    }
    EXPECT_EQ(Count("1 = 1"), "0");
    EXPECT_EQ(store.storedEventCount(), 0u);
}

TEST_F(KelvraStoreTest, WithoutAnEndpointStoredEventsKeepTheirTries) {
    KelvraStore& store = Open();
    Store(Custom("waiting"));
    store.sendCachedEvents(-1);
    store.waitUntilIdle();
    EXPECT_EQ(Query("select status, send_count from events"), (Rows{{"1", "0"}}));
}

// 1,024 pending rows, the oldest second's row being sent: a new event erases only the oldest
// pending second, and the count follows.
TEST_F(KelvraStoreTest, AtTheCapANewEventErasesOnlyTheOldestPendingSecond) {
    Open();
    InsertRows(2, KelvraStore::kStatusPending, 999, 2);  // ids 1, 2: the oldest second, soon being sent
    InsertRows(3, KelvraStore::kStatusPending, 1000, 3); // the oldest pending second
    InsertRows(1021, KelvraStore::kStatusPending, 1001);
    KelvraStore& store = Open();
    KelvraStoreEvent first;
    first.eventId = 1;
    KelvraStoreEvent second;
    second.eventId = 2;
    store.updateEvents({first, second}, KelvraStore::kStatusSending);
    store.waitUntilIdle();
    ASSERT_EQ(store.storedEventCount(), 1024u);

    testsupport::LogCapture log;
    Store(Custom("new"));
    EXPECT_TRUE(log.Contains("Too many events stored in db, erase oldest event"));
    EXPECT_EQ(Count("ts = 999 and status = 2"), "2");
    EXPECT_EQ(Count("ts = 1000"), "0");
    EXPECT_EQ(Count("ts = 1001"), "1");
    EXPECT_EQ(store.storedEventCount(), 1022u);
    EXPECT_EQ(Count("status = 1"), "1022");

    // Below the cap now: the next event erases nothing.
    Store(Custom("next"));
    EXPECT_EQ(Count("ts = 1001"), "1");
    EXPECT_EQ(store.storedEventCount(), 1023u);
}

TEST_F(KelvraStoreTest, OnlyErrorEventsMayPassTheLengthLimit) {
    KelvraStore& store = Open();
    auto error = std::make_shared<KelvraErrorEvent>();
    error->setError(std::string(10000, 'e'));
    testsupport::LogCapture log;
    Store(error);
    Store(Custom(std::string(5000, 'c')));
    EXPECT_TRUE(log.Contains("[ERROR]Too large event content length to report:"));
    const Rows rows = Query("select content from events");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NE(rows[0][0].find(std::string(10000, 'e')), std::string::npos);
    EXPECT_EQ(store.storedEventCount(), 1u);
}

TEST_F(KelvraStoreTest, QuotesInTheUserRecordRoundTrip) {
    Open();
    Exec("insert into user values('it''s me', 1, '1.0', 5)");
    std::shared_ptr<KelvraUser> user = Open().loadUser();
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->uid(), "it's me");
    const std::string versions[] = {"1.0'x", "x', user_type=7 where 1=1; --", std::string(2000, 'v')};
    for (const std::string& version : versions) {
        SCOPED_TRACE(version.substr(0, 20));
        auto changed = std::make_shared<KelvraUser>(*user);
        changed->setAppVer(version);
        changed->setUserType(3);
        changed->setTagTime(77);
        mStore->storeUser(changed); // each round reopens the store
        mStore->waitUntilIdle();
        std::shared_ptr<KelvraUser> back = Open().loadUser();
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->uid(), "it's me");
        EXPECT_EQ(back->appVer(), version);
        EXPECT_EQ(back->userType(), 3);
        EXPECT_EQ(back->tagTime(), 77u);
    }
}

TEST_F(KelvraStoreTest, AFreshTableGetsOneNewUserAndTwoRowsGiveNone) {
    KelvraEnv env;
    env.setDeviceid("dev'ice");
    env.setApp_version("1.0'x");
    KelvraHelper::getInstance().setEnvForTesting(env);
    KelvraStore& store = Open();
    std::shared_ptr<KelvraUser> made = store.loadUser();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->userType(), 0);
    EXPECT_EQ(made->uid(), "dev'ice");
    EXPECT_EQ(Query("select uid, user_type, app_ver from user"), (Rows{{"dev'ice", "0", "1.0'x"}}));
    std::shared_ptr<KelvraUser> again = store.loadUser();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->uid(), made->uid());
    Exec("insert into user values('second', 1, '1.0', 5)");
    EXPECT_EQ(store.loadUser(), nullptr);
}

// A task of the store's own queue (the first event of a launch turning into JSON) loads the user.
TEST_F(KelvraStoreTest, LoadingTheUserFromTheStoresQueueDoesNotWaitForItself) {
    KelvraStore& store = Open();
    std::promise<std::shared_ptr<KelvraUser>> loaded;
    store.storeEvent(Custom("first"), [&store, &loaded] { loaded.set_value(store.loadUser()); });
    auto future = loaded.get_future();
    ASSERT_EQ(future.wait_for(kWait), std::future_status::ready);
    EXPECT_NE(future.get(), nullptr);
}

// A batch holds together: when one of its statements fails, none of its rows has changed.
TEST_F(KelvraStoreTest, AFailedStatementRollsItsBatchBack) {
    Open();
    InsertRows(3, KelvraStore::kStatusPending, 100);
    Exec("create trigger keep_two before delete on events when old.event_id = 2 "
         "begin select raise(abort, 'kept'); end");
    KelvraStore& store = Open();
    std::vector<KelvraStoreEvent> batch(3);
    for (uint32_t i = 0; i < 3; ++i) {
        batch[i].eventId = i + 1;
    }
    testsupport::LogCapture log;
    store.deleteEvents(batch);
    store.waitUntilIdle();
    EXPECT_TRUE(log.Contains("Failed to execute sql:delete from events where event_id = 2"));
    EXPECT_EQ(Count("1 = 1"), "3");
    EXPECT_EQ(store.storedEventCount(), 3u);
}

TEST_F(KelvraStoreTest, ConfigurationsKeepOneRowPerType) {
    KelvraStore& store = Open();
    const struct {
        uint32_t type;
        uint32_t version;
        const char* content;
    } saved[] = {{1, 1, "{\"rs\":2}"}, {2, 5, "{\"a\":\"it's\"}"}, {2, 6, "{\"b\":1}"}};
    for (const auto& s : saved) {
        auto config = std::make_shared<KelvraDataConfig>();
        config->setType(s.type);
        config->setVersion(s.version);
        config->setContent(s.content);
        config->setMd5("m'd5");
        store.storeConfig(config);
    }
    store.waitUntilIdle();
    std::vector<std::string> loaded;
    Open().loadConfig([&loaded](const KelvraDataConfig& config) {
        loaded.push_back(std::to_string(config.type()) + " " + std::to_string(config.version()) + " " +
                         config.content() + " " + config.md5());
    });
    std::sort(loaded.begin(), loaded.end());
    EXPECT_EQ(loaded, (std::vector<std::string>{"1 1 {\"rs\":2} m'd5", "2 6 {\"b\":1} m'd5"}));
}

TEST_F(KelvraStoreTest, ALinkInPlaceOfTheDatabaseIsNotFollowed) {
    ASSERT_TRUE(host::CreateDirectories(Documents()));
    const std::string target = mHome.Path() + "/elsewhere.db";
    ASSERT_EQ(::symlink(target.c_str(), DatabasePath().c_str()), 0);
    testsupport::LogCapture log;
    KelvraStore& store = Open();
    EXPECT_TRUE(log.Contains("open sqlite db failed."));
    EXPECT_EQ(store.getStoredEventsNum(), 0u);
    EXPECT_NE(::access(target.c_str(), F_OK), 0);
    Store(Custom("dropped")); // the block still runs
}

// A database SQLite finds damaged is kept beside a new one (replacing an older damaged one) with
// one log line, and the new one takes events at once.
TEST_F(KelvraStoreTest, ADamagedDatabaseIsMovedAsideAndMadeAnew) {
    for (const auto& c : testsupport::kFileDamages) {
        SCOPED_TRACE(c.name);
        Open();
        // Enough rows for the file to span many pages, so half of it loses some.
        InsertRows(2000, KelvraStore::kStatusPending, 100);
        mStore.reset();
        mHome.Write("Documents/corvane_analysis.db.damaged", "an older damaged database");
        const std::string damaged = testsupport::DamageFile(DatabasePath(), c.damage);
        ASSERT_FALSE(damaged.empty());

        testsupport::LogCapture log;
        KelvraStore& store = Open();
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].find(DatabasePath() + " is damaged"), std::string::npos) << log.Lines()[0];
        EXPECT_EQ(mHome.Read("Documents/corvane_analysis.db.damaged"), damaged);

        Store(Custom("after"));
        EXPECT_EQ(store.getStoredEventsNum(), 1u);
        std::vector<KelvraStoreEvent> events;
        store.loadCachedEvents(events);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_NE(events[0].content.find("after"), std::string::npos) << events[0].content;
    }
}

// A database another user owns is left as it is; the events go to a store of the user's own
// beside it, with one line.
TEST_F(KelvraStoreTest, AnotherUsersDatabaseIsLeftAndOneOfTheUsersOwnTakesTheEvents) {
    constexpr uid_t kOther = 54321;
    Open();
    InsertRows(3, KelvraStore::kStatusPending, 100);
    mStore.reset();
    if (::geteuid() == kOther || ::chown(DatabasePath().c_str(), kOther, static_cast<gid_t>(-1)) != 0) {
        GTEST_SKIP() << "only root can give a file to another user here";
    }
    const std::string theirs = mHome.Read("Documents/corvane_analysis.db");
    testsupport::LogCapture log;
    KelvraStore& store = Open();
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find(DatabasePath() + " belongs to another user"), std::string::npos)
        << log.Lines()[0];
    EXPECT_EQ(store.databasePath(), DatabasePath() + "." + std::to_string(::geteuid()));
    Store(Custom("after"));
    EXPECT_EQ(store.getStoredEventsNum(), 1u);
    EXPECT_EQ(mHome.Read("Documents/corvane_analysis.db"), theirs);
}

// A database found damaged while it is in use (a statement answers that it is corrupt) is moved
// aside as at an open, not deleted: the user's unsent events stay on the disk, and a new store
// takes events at once.
TEST_F(KelvraStoreTest, ADatabaseDamagedInUseIsMovedAsideNotDeleted) {
    KelvraStore& store = Open();
    InsertRows(2000, KelvraStore::kStatusPending, 100);
    ASSERT_EQ(store.getStoredEventsNum(), 2000u);
    // Pages in the middle of the file become noise, and the change counter of the header moves on
    // so that the store's connection reads the pages again.
    const int fd = ::open(DatabasePath().c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    struct stat info {};
    ASSERT_EQ(::fstat(fd, &info), 0);
    const std::string noise(static_cast<size_t>(info.st_size / 2), '\x5a');
    ASSERT_EQ(::pwrite(fd, noise.data(), noise.size(), info.st_size / 4), static_cast<ssize_t>(noise.size()));
    unsigned char counter[4] = {};
    ASSERT_EQ(::pread(fd, counter, 4, 24), 4);
    counter[3] = static_cast<unsigned char>(counter[3] + 1);
    ASSERT_EQ(::pwrite(fd, counter, 4, 24), 4);
    ::close(fd);
    const std::string damaged = mHome.Read("Documents/corvane_analysis.db");

    testsupport::LogCapture log;
    EXPECT_EQ(store.updateDatabase("update events set status=%u where status = %u", KelvraStore::kStatusPending,
                                   KelvraStore::kStatusPending),
              SQLITE_CORRUPT);
    store.waitUntilIdle();
    EXPECT_TRUE(log.Contains(DatabasePath() + " is damaged")) << testing::PrintToString(log.Lines());
    EXPECT_EQ(mHome.Read("Documents/corvane_analysis.db.damaged"), damaged);
    Store(Custom("after"));
    EXPECT_EQ(store.getStoredEventsNum(), 1u);
}

TEST_F(KelvraStoreTest, ASoundDatabaseWithRowsIsOpenedAsItIs) {
    Open();
    InsertRows(50, KelvraStore::kStatusPending, 100);
    mStore.reset();
    testsupport::LogCapture log;
    KelvraStore& store = Open();
    EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0];
    EXPECT_EQ(store.getStoredEventsNum(), 50u);
    struct stat info {};
    EXPECT_NE(::stat((DatabasePath() + ".damaged").c_str(), &info), 0);
}

} // namespace KelvraStoreTestCases
