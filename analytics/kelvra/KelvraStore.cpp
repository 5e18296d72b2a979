#include "KelvraStore.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <future>
#include <mutex>

#include <fcntl.h>
#include <pthread.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "AnaOperationQueue.h"
#include "AnaSqliteStore.h"
#include "HostNumbers.h"
#include "HostPaths.h"
#include "HostUserDefaults.h"
#include "KelvraBytes.h"
#include "KelvraConfig.h"
#include "KelvraDataConfig.h"
#include "KelvraDispatcher.h"
#include "KelvraEvent.h"
#include "KelvraEvents.h"
#include "KelvraHelper.h"
#include "KelvraUser.h"
#include "r3aLog.h"

namespace {

constexpr const char* kDbVersionKey = "KELVRA_SDK_DB_VER";

constexpr const char* kCreateStatements[] = {
    "create table if not exists events(event_id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, content TEXT, "
    "status INTEGER, send_count INTEGER, ts INTEGER)",
    "create table if not exists user(uid TEXT, user_type INTEGER, app_ver TEXT, ts INTEGER, PRIMARY "
    "KEY(uid))",
    "create table if not exists config(type INTEGER, content TEXT, md5sum TEXT, version INTEGER, PRIMARY "
    "KEY(type))",
    // Loading a batch and erasing the oldest both look for pending rows by time.
    "create index if not exists events_status_ts on events(status, ts)",
};

// The task queue a thread is running a task of, so that a task may call what would otherwise wait
// for the queue.
thread_local const KelvraStore* tRunningStore = nullptr;

using Rows = std::vector<std::vector<std::string>>;

std::string Format(const char* format, va_list args) {
    char small[256];
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (length < 0) {
        return std::string();
    }
    if (static_cast<size_t>(length) < sizeof small) {
        return std::string(small, static_cast<size_t>(length));
    }
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<size_t>(length));
    return text;
}

// Runs sql and appends each row whose first column is not NULL as its columns' texts.
int ExecuteQuery(sqlite3* db, Rows& rows, const std::string& sql) {
    if (db == nullptr) {
        return -1;
    }
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(stmt);
        if (rc != SQLITE_ROW) {
            break;
        }
        const int columns = sqlite3_column_count(stmt);
        if (columns == 0 || sqlite3_column_type(stmt, 0) == SQLITE_NULL) {
            continue;
        }
        std::vector<std::string> row;
        for (int c = 0; c < columns; ++c) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
            row.emplace_back(text != nullptr
                                 ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, c)))
                                 : std::string());
        }
        rows.push_back(std::move(row));
    }
    if (rc == SQLITE_DONE) {
        rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK) {
        r3aLog("Failed to execute sql:%s for reason:%s", sql.c_str(), sqlite3_errmsg(db));
    }
    sqlite3_finalize(stmt);
    return rc;
}

int ExecuteUpdate(sqlite3* db, const std::string& sql) {
    if (db == nullptr) {
        return -1;
    }
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        r3aLog("Failed to execute sql:%s for reason:%s", sql.c_str(),
               message != nullptr ? message : sqlite3_errstr(rc));
    }
    sqlite3_free(message);
    return rc;
}

// The store is a file in the home folder: a column past 32 bits is held at the end, not cut.
uint32_t ToUInt32(const std::string& text) {
    return host::SaturatedInteger<uint32_t>(std::strtoll(text.c_str(), nullptr, 10));
}

int32_t ToInt32(const std::string& text) {
    return host::SaturatedInteger<int32_t>(std::strtoll(text.c_str(), nullptr, 10));
}

// Binds text of outside origin; SQLite copies it.
int BindText(sqlite3_stmt* stmt, int index, const std::string& text) {
    return sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

} // namespace

KelvraStore& KelvraStore::getInstance() {
    // Lives to the process's end: tasks of its queue may still run while statics go.
    static KelvraStore* store = new KelvraStore(host::HomeDirectory() + "/Documents");
    return *store;
}

KelvraStore::KelvraStore(std::string documentsDir)
    : mDocuments(std::move(documentsDir)),
      mPath(anastore::OwnStorePath(mDocuments + "/" + kDatabaseName, "KelvraStore")),
      mTaskQueue(std::make_unique<AnaOperationQueue>(1)) {
    // Opened as the store's first task: the database's file syncs stay off the thread that starts
    // the client (the main thread, before the first frame). A read on the caller's thread that
    // comes first opens it there.
    enqueue([this] { start(); });
}

void KelvraStore::start() {
    std::call_once(mStartOnce, [this] { initDB(); });
}

KelvraStore::~KelvraStore() {
    mTaskQueue.reset(); // waits for the running task; drops the others
    closeDB();
}

void KelvraStore::enqueue(std::function<void()> task) {
    mTaskQueue->addOperation([this, task = std::move(task)] {
        pthread_setname_np(pthread_self(), "StatStore");
        const KelvraStore* outer = tRunningStore;
        tRunningStore = this;
        task();
        tRunningStore = outer;
    });
}

bool KelvraStore::onTaskQueue() const {
    return tRunningStore == this;
}

sqlite3* KelvraStore::getDB() {
    std::lock_guard<std::recursive_mutex> lock(mDbMutex);
    if (mDb != nullptr) {
        return mDb;
    }
    if (mPath.empty()) {
        return nullptr; // no store of the user's own (said when the name was settled)
    }
    // The file is made owner-only before SQLite first writes to it; a link in its place is refused.
    const auto prepare = [this] {
        if (host::CreateDirectories(mDocuments)) {
            const int fd = ::open(mPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd >= 0) {
                struct stat info {};
                if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 0077) != 0) {
                    ::fchmod(fd, 0600);
                }
                ::close(fd);
            } else if (errno == ELOOP) {
                anastore::TellStoreRefused(mPath, errno, "KelvraStore");
            }
        }
        return true;
    };
    const int flags =
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX | SQLITE_OPEN_NOFOLLOW;
    sqlite3* db = anastore::OpenChecked(mPath, flags, prepare, "KelvraStore");
    if (db == nullptr) {
        r3aLog("open sqlite db failed.");
        return nullptr;
    }
    if (KelvraConfig::getInstance().debugEnable()) {
        r3aLog("open sqlite db ok.");
    }
    // Another connection to the file (a tool, a second process) holds it only briefly.
    sqlite3_busy_timeout(db, 2000);
    mDb = db;
    return mDb;
}

void KelvraStore::finalizeStatements() {
    sqlite3_finalize(mInsertEventStmt);
    mInsertEventStmt = nullptr;
    sqlite3_finalize(mReplaceConfigStmt);
    mReplaceConfigStmt = nullptr;
}

void KelvraStore::closeDB() {
    std::lock_guard<std::recursive_mutex> lock(mDbMutex);
    // A prepared statement left open would keep the connection (and a deleted file) alive.
    finalizeStatements();
    if (mDb != nullptr) {
        sqlite3_close_v2(mDb);
        mDb = nullptr;
    }
}

void KelvraStore::close() {
    closeDB();
}

void KelvraStore::deleteDB() {
    std::lock_guard<std::recursive_mutex> lock(mDbMutex);
    closeDB();
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
        const std::string path = mPath + suffix;
        if (::unlink(path.c_str()) != 0 && errno != ENOENT && *suffix == '\0') {
            r3aLog("Delete database failed reason:%s", std::strerror(errno));
        }
    }
}

void KelvraStore::initDB() {
    {
        std::lock_guard<std::recursive_mutex> lock(mDbMutex);
        sqlite3* db = getDB();
        if (db == nullptr) {
            r3aLog("NULL database to init table.");
            return;
        }
        if (host::UserDefaultInteger(kDbVersionKey).value_or(0) == 0) {
            host::SetUserDefault(kDbVersionKey, host::PlistValue::Integer(1));
            host::SynchronizeUserDefaults();
        }
        for (const char* sql : kCreateStatements) {
            ExecuteUpdate(db, sql);
        }
    }
    const auto reset = [this] {
        // Sends cut off by the end of the last run are pending again.
        updateDatabase("update events set status=%u  where status = %u", kStatusPending, kStatusSending);
        mNumStoredEvents = countStoredEvents();
    };
    // On the queue (a new store's first task, or a rebuild) the reset comes before every task
    // queued meanwhile, as it would had it been queued first.
    if (onTaskQueue()) {
        reset();
    } else {
        enqueue(reset);
    }
}

int KelvraStore::updateDatabase(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string sql = Format(format, args);
    va_end(args);
    std::lock_guard<std::recursive_mutex> lock(mDbMutex);
    sqlite3* db = getDB();
    if (db == nullptr) {
        return -1;
    }
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        r3aLog("Failed to execute sql:%s for reason:%s", sql.c_str(),
               message != nullptr ? message : sqlite3_errstr(rc));
        sqlite3_free(message);
        if ((rc & 0xFF) == SQLITE_CORRUPT) {
            // The store holds the user's unsent events: it is moved aside, never deleted.
            closeDB();
            anastore::MoveAside(mPath, sqlite3_errstr(rc), "KelvraStore");
            initDB();
            return SQLITE_CORRUPT;
        }
        return rc;
    }
    return SQLITE_OK;
}

uint32_t KelvraStore::getStoredEventsNum() {
    start();
    return countStoredEvents();
}

uint32_t KelvraStore::countStoredEvents() {
    Rows rows;
    int rc = -1;
    {
        std::lock_guard<std::recursive_mutex> lock(mDbMutex);
        rc = ExecuteQuery(getDB(), rows, "select count(*) from events where status=1");
    }
    uint32_t count = 0;
    if (rc == SQLITE_OK && rows.size() == 1 && rows[0].size() == 1) {
        count = ToUInt32(rows[0][0]);
    }
    if (KelvraConfig::getInstance().debugEnable()) {
        r3aLog("%u unsent events.", count);
    }
    return count;
}

void KelvraStore::storeEvent(std::shared_ptr<KelvraEvent> event, std::function<void()> done) {
    enqueue([this, event = std::move(event), done = std::move(done)] {
        if (event != nullptr) {
            storeEventNow(*event);
        }
        if (done) {
            done();
        }
    });
}

void KelvraStore::storeEventNow(const KelvraEvent& event) {
    const KelvraConfig& config = KelvraConfig::getInstance();
    // Made before the connection is taken: the first event of a launch loads the user record.
    const std::string text = event.toJsonString();
    std::lock_guard<std::recursive_mutex> lock(mDbMutex);
    const bool erasing = mNumStoredEvents.load() >= config.maxStoreEventCount();
    // At the cap the erase and the insert are one transaction: one write to disk, not two.
    if (erasing && updateDatabase("BEGIN TRANSACTION") != SQLITE_OK) {
        return;
    }
    if (erasing) {
        r3aLog("Too many events stored in db, erase oldest event");
        // Only pending rows go: a row being sent is the dispatcher's until its answer comes.
        if (updateDatabase("delete from events where status = %u and ts in (select min(ts) from events where "
                           "status = %u)",
                           kStatusPending, kStatusPending) == SQLITE_OK &&
            mDb != nullptr) {
            const auto erased = static_cast<uint32_t>(sqlite3_changes(mDb));
            const uint32_t count = mNumStoredEvents.load();
            mNumStoredEvents = count > erased ? count - erased : 0;
        }
    }
    const size_t length = KelvraBytes::UTF16Length(text);
    if (length > config.maxReportEventLength() && event.getType() != KelvraErrorEvent::kType) {
        r3aLog("[ERROR]Too large event content length to report:%zu", length);
    } else {
        insertEvent(text, event.ts());
    }
    if (erasing) {
        updateDatabase("END TRANSACTION");
    }
}

void KelvraStore::insertEvent(const std::string& text, uint32_t ts) {
    sqlite3* db = getDB();
    if (db == nullptr) {
        return;
    }
    if (mInsertEventStmt == nullptr &&
        sqlite3_prepare_v2(db,
                           "insert into events(content, status, send_count,ts) values(@CONTENT, @STATUS, "
                           "@SENDCOUNT, @TS)",
                           -1, &mInsertEventStmt, nullptr) != SQLITE_OK) {
        r3aLog("Failed to prepare insert events");
        mInsertEventStmt = nullptr;
        return;
    }
    BindText(mInsertEventStmt, 1, text);
    sqlite3_bind_int64(mInsertEventStmt, 2, kStatusPending);
    sqlite3_bind_int64(mInsertEventStmt, 3, 0);
    sqlite3_bind_int64(mInsertEventStmt, 4, static_cast<sqlite3_int64>(ts));
    if (sqlite3_step(mInsertEventStmt) == SQLITE_DONE) {
        sqlite3_clear_bindings(mInsertEventStmt);
        sqlite3_reset(mInsertEventStmt);
        mNumStoredEvents += 1;
        return;
    }
    sqlite3_finalize(mInsertEventStmt);
    mInsertEventStmt = nullptr;
    r3aLog("Failed to exec satement to insert events.");
}

void KelvraStore::loadCachedEvents(std::vector<KelvraStoreEvent>& events) {
    start();
    Rows rows;
    {
        std::lock_guard<std::recursive_mutex> lock(mDbMutex);
        char sql[160];
        std::snprintf(
            sql, sizeof sql,
            "select event_id, content, status, send_count,ts from events where status = %u order by ts "
            "limit %u",
            kStatusPending, KelvraConfig::getInstance().maxLoadEventCount());
        if (ExecuteQuery(getDB(), rows, sql) != SQLITE_OK) {
            return;
        }
    }
    for (const std::vector<std::string>& row : rows) {
        if (row.size() != 5) {
            continue;
        }
        KelvraStoreEvent event;
        event.eventId = ToUInt32(row[0]);
        event.content = row[1];
        event.status = ToUInt32(row[2]);
        event.sendCount = ToUInt32(row[3]);
        event.ts = ToUInt32(row[4]);
        events.push_back(std::move(event));
    }
}

void KelvraStore::sendCachedEvents(int n) {
    enqueue([this, n] { sendCachedEventsNow(n); });
}

void KelvraStore::sendCachedEventsNow(int n) {
    if (!KelvraConfig::getInstance().statEnable() || mNumStoredEvents.load() == 0) {
        return;
    }
    // Without an endpoint nothing is sent, and the stored events keep their tries.
    if (!mSender && KelvraDispatcher::reportURL().empty()) {
        return;
    }
    std::vector<KelvraStoreEvent> batch;
    loadCachedEvents(batch);
    if (batch.empty()) {
        return;
    }
    std::vector<std::string> texts;
    texts.reserve(batch.size());
    for (const KelvraStoreEvent& event : batch) {
        texts.push_back(event.content);
    }
    // Marked as being sent before the request leaves, in this same task.
    runBatch(batch, [this](KelvraStoreEvent& event) {
        return updateDatabase("update events set status = %u where event_id = %u", kStatusSending,
                              event.eventId);
    });
    const int size = static_cast<int>(batch.size());
    sendBatch(std::move(texts), [this, n, size, batch = std::move(batch)](bool ok) mutable {
        if (!ok) {
            updateSendFailedEvents(std::move(batch));
            return;
        }
        deleteEvents(std::move(batch));
        if (n < 0) {
            sendCachedEvents(-1);
            return;
        }
        if (n >= 1 && n > size) {
            sendCachedEvents(n - size);
        }
        if (n >= 1 && mNumStoredEvents.load() >= static_cast<uint32_t>(n)) {
            sendCachedEvents(n);
        }
    });
}

void KelvraStore::sendBatch(std::vector<std::string> texts, std::function<void(bool)> done) {
    if (mSender) {
        mSender(std::move(texts), std::move(done));
    } else {
        KelvraDispatcher::getInstance().send(std::move(texts), std::move(done));
    }
}

void KelvraStore::runBatch(const std::vector<KelvraStoreEvent>& events,
                           const std::function<int(KelvraStoreEvent&)>& statement) {
    std::lock_guard<std::recursive_mutex> lock(mDbMutex);
    const bool transaction = events.size() >= 2;
    if (transaction) {
        updateDatabase("BEGIN TRANSACTION");
    }
    bool failed = false;
    for (KelvraStoreEvent event : events) {
        if (statement(event) != SQLITE_OK) {
            failed = true;
            break;
        }
    }
    // A batch holds together: after a failed statement none of its rows has changed.
    if (transaction) {
        updateDatabase(failed ? "ROLLBACK" : "END TRANSACTION");
    }
    mNumStoredEvents = getStoredEventsNum();
}

void KelvraStore::updateEvents(std::vector<KelvraStoreEvent> events, uint32_t status) {
    enqueue([this, events = std::move(events), status] {
        runBatch(events, [this, status](KelvraStoreEvent& event) {
            return updateDatabase("update events set status = %u where event_id = %u", status, event.eventId);
        });
    });
}

void KelvraStore::deleteEvents(std::vector<KelvraStoreEvent> events) {
    enqueue([this, events = std::move(events)] {
        runBatch(events, [this](KelvraStoreEvent& event) {
            return updateDatabase("delete from events where event_id = %u", event.eventId);
        });
    });
}

void KelvraStore::updateSendFailedEvents(std::vector<KelvraStoreEvent> events) {
    enqueue([this, events = std::move(events)] {
        const uint32_t retries = KelvraConfig::getInstance().maxSendRetryCount();
        runBatch(events, [this, retries](KelvraStoreEvent& event) {
            event.sendCount += 1;
            if (event.sendCount < retries) {
                return updateDatabase("update events set status=%u,send_count=%u where event_id = %u",
                                      kStatusPending, event.sendCount, event.eventId);
            }
            return updateDatabase("delete from events where event_id = %u", event.eventId);
        });
    });
}

void KelvraStore::storeUser(std::shared_ptr<const KelvraUser> user) {
    if (user == nullptr) {
        return;
    }
    enqueue([this, user = std::move(user)] { storeUserNow(*user); });
}

void KelvraStore::storeUserNow(const KelvraUser& user) {
    std::lock_guard<std::recursive_mutex> lock(mDbMutex);
    sqlite3* db = getDB();
    if (db == nullptr) {
        return;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "update user set user_type=?, app_ver=?, ts=? where uid=?", -1, &stmt,
                           nullptr) != SQLITE_OK) {
        r3aLog("Failed to execute sql:%s for reason:%s", "update user", sqlite3_errmsg(db));
        return;
    }
    sqlite3_bind_int64(stmt, 1, user.userType());
    BindText(stmt, 2, user.appVer());
    sqlite3_bind_int64(stmt, 3, static_cast<sqlite3_int64>(user.tagTime()));
    BindText(stmt, 4, user.uid());
    if (sqlite3_step(stmt) != SQLITE_DONE) {
        r3aLog("Failed to execute sql:%s for reason:%s", "update user", sqlite3_errmsg(db));
    }
    sqlite3_finalize(stmt);
}

std::shared_ptr<KelvraUser> KelvraStore::loadUser() {
    // The first event of a launch may turn into JSON on this queue and load the user from there.
    if (onTaskQueue()) {
        return loadUserNow();
    }
    auto promise = std::make_shared<std::promise<std::shared_ptr<KelvraUser>>>();
    std::future<std::shared_ptr<KelvraUser>> result = promise->get_future();
    enqueue([this, promise] { promise->set_value(loadUserNow()); });
    return result.get();
}

std::shared_ptr<KelvraUser> KelvraStore::loadUserNow() {
    std::lock_guard<std::recursive_mutex> lock(mDbMutex);
    sqlite3* db = getDB();
    Rows rows;
    if (ExecuteQuery(db, rows, "select uid,user_type,app_ver,ts from user") != SQLITE_OK) {
        return nullptr;
    }
    if (rows.size() == 1 && rows[0].size() == 4) {
        auto user = std::make_shared<KelvraUser>();
        user->setUid(rows[0][0]);
        user->setUserType(ToInt32(rows[0][1]));
        user->setAppVer(rows[0][2]);
        user->setTagTime(ToUInt32(rows[0][3]));
        return user;
    }
    if (!rows.empty()) {
        return nullptr;
    }
    const KelvraEnv& env = KelvraHelper::getInstance().getEnv();
    auto user = std::make_shared<KelvraUser>();
    user->setUid(env.deviceid());
    user->setUserType(0);
    user->setAppVer(env.app_version());
    user->setTagTime(KelvraEvent::now());
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "insert into user values(?, ?, ?, ?)", -1, &stmt, nullptr) == SQLITE_OK) {
        BindText(stmt, 1, user->uid());
        sqlite3_bind_int64(stmt, 2, 0);
        BindText(stmt, 3, user->appVer());
        sqlite3_bind_int64(stmt, 4, static_cast<sqlite3_int64>(user->tagTime()));
        if (sqlite3_step(stmt) != SQLITE_DONE) {
            r3aLog("Failed to execute sql:%s for reason:%s", "insert into user", sqlite3_errmsg(db));
        }
    }
    sqlite3_finalize(stmt);
    return user;
}

void KelvraStore::storeConfig(std::shared_ptr<const KelvraDataConfig> config) {
    if (config == nullptr) {
        return;
    }
    enqueue([this, config = std::move(config)] { storeConfigNow(*config); });
}

void KelvraStore::storeConfigNow(const KelvraDataConfig& config) {
    std::lock_guard<std::recursive_mutex> lock(mDbMutex);
    sqlite3* db = getDB();
    if (db == nullptr) {
        return;
    }
    if (mReplaceConfigStmt == nullptr &&
        sqlite3_prepare_v2(
            db, "replace into config(type, content, md5sum, version) values(@TYPE, @CONTENT, @MD5, @VER)", -1,
            &mReplaceConfigStmt, nullptr) != SQLITE_OK) {
        r3aLog("Failed to prepare replace configs");
        mReplaceConfigStmt = nullptr;
        return;
    }
    sqlite3_bind_int64(mReplaceConfigStmt, 1, config.type());
    BindText(mReplaceConfigStmt, 2, config.content());
    BindText(mReplaceConfigStmt, 3, config.md5());
    sqlite3_bind_int64(mReplaceConfigStmt, 4, config.version());
    if (sqlite3_step(mReplaceConfigStmt) == SQLITE_DONE) {
        sqlite3_clear_bindings(mReplaceConfigStmt);
        sqlite3_reset(mReplaceConfigStmt);
        return;
    }
    sqlite3_finalize(mReplaceConfigStmt);
    mReplaceConfigStmt = nullptr;
    r3aLog("Failed to exec satement to insert configs.");
}

void KelvraStore::loadConfig(const std::function<void(const KelvraDataConfig&)>& each) {
    start();
    Rows rows;
    {
        std::lock_guard<std::recursive_mutex> lock(mDbMutex);
        if (ExecuteQuery(getDB(), rows, "select type, content, md5sum, version from config;") != SQLITE_OK) {
            return;
        }
    }
    for (const std::vector<std::string>& row : rows) {
        if (row.size() != 4) {
            continue;
        }
        KelvraDataConfig config;
        config.setType(ToUInt32(row[0]));
        config.setContent(row[1]);
        config.setMd5(row[2]);
        config.setVersion(ToUInt32(row[3]));
        each(config);
    }
}

void KelvraStore::waitUntilIdle() {
    mTaskQueue->waitUntilAllOperationsAreFinished();
}

void KelvraStore::setSenderForTesting(Sender sender) {
    mSender = std::move(sender);
}
