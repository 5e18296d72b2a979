#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class AnaOperationQueue;
class KelvraDataConfig;
class KelvraEvent;
class KelvraUser;
struct sqlite3;
struct sqlite3_stmt;

/// One loaded row of the events table.
struct KelvraStoreEvent {
    uint32_t ts = 0;
    uint32_t sendCount = 0;
    uint32_t eventId = 0;
    std::string content;
    uint32_t status = 0;
};

/// The smaller analytics client's events, user record and online configurations, in one SQLite
/// database ("corvane_analysis.db" in Documents, owner-only). Events wait as JSON text, status 1
/// pending or 2 being sent, until a batch of them is delivered or has failed too often. Event,
/// user and configuration writes run one at a time on the serial queue "StatStore".
class KelvraStore {
public:
    static constexpr const char* kDatabaseName = "corvane_analysis.db";
    static constexpr uint32_t kStatusPending = 1;
    static constexpr uint32_t kStatusSending = 2;

    /// The process's store over host Documents, opened on first use.
    static KelvraStore& getInstance();

    /// A store over documentsDir + "/corvane_analysis.db" (tests and the singleton).
    explicit KelvraStore(std::string documentsDir);
    ~KelvraStore();
    KelvraStore(const KelvraStore&) = delete;
    KelvraStore& operator=(const KelvraStore&) = delete;

    /// Creates the tables and queues the start-up reset (rows left "being sent" become pending).
    /// A new store runs it once, as its first task.
    void initDB();
    /// The open connection, opening it first when none is held; null when that fails.
    sqlite3* getDB();
    void closeDB();
    /// Closes the connection at the application's end.
    void close();
    /// Closes and removes the database file.
    void deleteDB();

    /// Runs one statement made only of numbers and fixed text; rebuilds a corrupt database.
    /// The SQLite result code, -1 without a connection.
    int updateDatabase(const char* format, ...) __attribute__((format(printf, 2, 3)));

    /// Pending rows (status 1) counted now, on the caller's thread.
    uint32_t getStoredEventsNum();
    /// The pending count as last counted, raised by each stored event.
    uint32_t storedEventCount() const { return mNumStoredEvents.load(); }

    /// Queues the event's JSON text as a pending row; done runs in every case afterwards.
    void storeEvent(std::shared_ptr<KelvraEvent> event, std::function<void()> done);
    /// Queues one batch send: n < 0 goes on until nothing is pending; n >= 1 asks for n events.
    void sendCachedEvents(int n);
    /// The oldest pending rows, at most maxLoadEventCount of them (caller's thread).
    void loadCachedEvents(std::vector<KelvraStoreEvent>& events);
    /// Batch updates, each queued as one task that ends with a recount.
    void updateEvents(std::vector<KelvraStoreEvent> events, uint32_t status);
    void deleteEvents(std::vector<KelvraStoreEvent> events);
    /// Counts one more failed send; a row that reached maxSendRetryCount is deleted.
    void updateSendFailedEvents(std::vector<KelvraStoreEvent> events);

    /// Queues the user's update; null does nothing.
    void storeUser(std::shared_ptr<const KelvraUser> user);
    /// The stored user, made and stored on first use; null when the table cannot say. Safe to
    /// call from a task already running on "StatStore".
    std::shared_ptr<KelvraUser> loadUser();

    /// Queues the configuration's replacement of its type's row.
    void storeConfig(std::shared_ptr<const KelvraDataConfig> config);
    /// Calls each once per stored configuration, on the caller's thread.
    void loadConfig(const std::function<void(const KelvraDataConfig&)>& each);

    /// Waits until every task queued so far has run (not from "StatStore" itself).
    void waitUntilIdle();
    /// The batch sender: the dispatcher's send by default.
    using Sender = std::function<void(std::vector<std::string> texts, std::function<void(bool)> done)>;
    void setSenderForTesting(Sender sender);
    const std::string& databasePath() const { return mPath; }

private:
    void enqueue(std::function<void()> task);
    /// The first initDB, on whichever thread needs the database first.
    void start();
    /// getStoredEventsNum without start, for initDB itself.
    uint32_t countStoredEvents();
    bool onTaskQueue() const;
    void storeEventNow(const KelvraEvent& event);
    void insertEvent(const std::string& text, uint32_t ts);
    void sendCachedEventsNow(int n);
    void runBatch(const std::vector<KelvraStoreEvent>& events,
                  const std::function<int(KelvraStoreEvent&)>& statement);
    void recount();
    std::shared_ptr<KelvraUser> loadUserNow();
    void storeUserNow(const KelvraUser& user);
    void storeConfigNow(const KelvraDataConfig& config);
    void finalizeStatements();
    void sendBatch(std::vector<std::string> texts, std::function<void(bool)> done);

    std::string mDocuments;
    std::string mPath;
    std::unique_ptr<AnaOperationQueue> mTaskQueue;
    // Guards the connection and the prepared statements: the facade's queue reads configurations
    // while "StatStore" writes.
    std::recursive_mutex mDbMutex;
    sqlite3* mDb = nullptr;
    sqlite3_stmt* mInsertEventStmt = nullptr;
    sqlite3_stmt* mReplaceConfigStmt = nullptr;
    std::atomic<uint32_t> mNumStoredEvents{0};
    std::once_flag mStartOnce;
    Sender mSender;
};
