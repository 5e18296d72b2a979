#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "AnaDataPersistQueue.h"

class AnaPersistListener;
class AnalyticsPersistObject;

/// The buffered writer: records wait in a memory queue of 20 and go to the store as one batch,
/// on the general operation queue, when the queue is full or maxTime seconds after the first
/// record arrived; the persist listener is told after each batch. Producers pay only for an
/// append under a lock.
class AnaLocalDataRecordInterface {
public:
    using Record = std::shared_ptr<AnalyticsPersistObject>;
    /// The store's row limit in force; batches are only written below it.
    using StoreLimit = std::function<int32_t()>;

    static constexpr int32_t kDefaultMaxTime = 30;
    static constexpr int32_t kDefaultMaxSize = 20;
    static constexpr int32_t kDefaultDbMaxSize = 200;

    /// The process's writer.
    static AnaLocalDataRecordInterface* sharedInstance();
    /// Where every writer reads the store's row limit (the engine's common strategy); unset,
    /// the default 200.
    static void setStoreLimit(StoreLimit limit);
    /// The limit set last (empty when none is), for whoever sets one for a while and then puts back
    /// what it found.
    static StoreLimit storeLimit();
    /// The one way records meant for upload reach the store: as many as the limit in force still
    /// has room for, in order, the rest dropped with a log line naming what. False, nothing
    /// written, when the stored rows cannot be counted.
    static bool saveWithinStoreLimit(const std::vector<Record>& records, const char* what);

    /// A writer with a buffer, timer and listener of its own.
    AnaLocalDataRecordInterface();
    /// Its timer is stopped; a batch already queued must have finished.
    virtual ~AnaLocalDataRecordInterface();
    AnaLocalDataRecordInterface(const AnaLocalDataRecordInterface&) = delete;
    AnaLocalDataRecordInterface& operator=(const AnaLocalDataRecordInterface&) = delete;

    /// Buffers one record (priorities 0 to 3; others are dropped) and arms the flush timer.
    void saveObject(const Record& record);
    void saveObjects(const std::vector<Record>& records);
    /// saveObject for a producer that must lose nothing: a full buffer is first written to the
    /// store on the caller's thread (as flushObjectsToDB), where saveObject would drop the record or
    /// evict another. A buffer that filled while a batch was being written stays full after it,
    /// since only the next record asks for a batch.
    void saveObjectFlushingWhenFull(const Record& record);
    /// True while the buffer holds only high-priority records and a batch is being written.
    bool isFull();
    /// Writes everything buffered now, on the caller's thread, within the store's limit, and
    /// stops the flush timer.
    void flushObjectsToDB();
    /// Not owned: the listener must outlive the writer's batches.
    void setPersistListener(AnaPersistListener* listener);
    void setMaxTriggerTime(int32_t seconds);
    void setMaxSize(int32_t maxSize);
    Record findObjBySelector(const AnaDataPersistQueue::Selector& selector, const std::string& text);

protected:
    // Held by a subclass that changes a record still waiting in memory, so that no batch takes
    // the record away half changed.
    std::recursive_mutex& writerMutex() { return mMutex; }
    void initTimer();
    void timerFire();
    void notifyToPersist();
    void doPersist();

private:
    // The buffer with its timer, listener and running flag: the state the operation-queue and
    // timer tasks reach.
    struct SharedState;

    std::recursive_mutex mMutex;
    int32_t mMaxTime = kDefaultMaxTime;
    std::shared_ptr<SharedState> mShared;
};
