/*
 * Gathers events in one process-wide batch and hands them on for upload when a count or a time
 * limit is reached. Both handler singletons append through addToBatch to the same state, under one
 * recursive lock, but each applies its own count and duration. A filled batch moves to a queue and
 * is announced from the operation queue, while a timer announces one that fills too slowly. The
 * listener answers by calling getUploadPkg, which takes the records out and packs them. Records
 * that cannot go out, or that are flushed, end up in the local store or its buffered writer.
 */
#include "AnaRealTimeEventHandler.h"

#include <deque>

#include "AnaError.h"
#include "AnaLocalDataRecordInterface.h"
#include "AnaSqlitePersistHandler.h"
#include "AnaTimerService.h"
#include "AnalyticsOperationCenter.h"
#include "AnalyticsStrategyQueryHandler.h"
#include "EventRecordHandler.h"
#include "NSEventRecord.h"
#include "NSRequestPackage.h"
#include "r3aLog.h"

namespace {

// The batch of both handlers: one batch, one timer, one listener for the process.
struct RealTimeBatchState {
    // The collecting batch, the only one that still accepts records or merges.
    std::vector<std::shared_ptr<NSEventRecord>> batch;
    // Batches that filled up and wait for their sending, oldest first: each goes out on its own,
    // so records that arrive meanwhile do not join a batch already full.
    std::deque<std::vector<std::shared_ptr<NSEventRecord>>> full;
    AnaUplaodNotifier* listener = nullptr;
    // 0 means that no timer is armed.
    AnaTimerService::TimerId timer = 0;
    // Set from the first record of a batch until clearTimer, so later records do not restart the
    // wait.
    bool scheduled = false;
    // Listener calls queued for full batches and not yet made.
    size_t queuedSends = 0;
};

// The full batch a listener is being called for, on the thread that calls it.
thread_local std::vector<std::shared_ptr<NSEventRecord>>* tRealTimeHandedBatch = nullptr;

RealTimeBatchState& RealTimeBatch() {
    // Never destroyed: timers and operations may reach it until the process ends.
    static RealTimeBatchState* const state = new RealTimeBatchState();
    return *state;
}

// A record's bytes as they travel: its stored length, or its encoding when it was never stored.
int64_t RealTimeEncodedSize(NSEventRecord& record) {
    if (record.encLength() > 0) {
        return record.encLength();
    }
    std::optional<std::vector<uint8_t>> bytes = record.encodeData();
    return bytes ? static_cast<int64_t>(bytes->size()) : 0;
}

} // namespace

// Recursive because locked methods call each other: addToBatch, for one, reaches
// realEventMaxCount, clearTimer and initTimer while it holds the lock. Like the singletons, it is
// never destroyed.
std::recursive_mutex& AnaRealTimeEventHandler::batchMutex() {
    static std::recursive_mutex* const mutex = new std::recursive_mutex();
    return *mutex;
}

AnaRealTimeEventHandler& AnaRealTimeEventHandler::sharedInstance() {
    static AnaRealTimeEventHandler* const instance = new AnaRealTimeEventHandler();
    return *instance;
}

// A second object with its own duration and count, but over the same batch, timer and listener as
// the plain handler.
AnaRealTimeMergeEventHandler& AnaRealTimeMergeEventHandler::sharedInstance() {
    static AnaRealTimeMergeEventHandler* const instance = new AnaRealTimeMergeEventHandler();
    return *instance;
}

void AnaRealTimeEventHandler::setMaxSizeDataListener(AnaUplaodNotifier* listener) {
    std::lock_guard<std::recursive_mutex> lock(batchMutex());
    RealTimeBatch().listener = listener;
}

AnaUplaodNotifier* AnaRealTimeEventHandler::maxSizeDataListener() const {
    std::lock_guard<std::recursive_mutex> lock(batchMutex());
    return RealTimeBatch().listener;
}

void AnaRealTimeEventHandler::saveObject(const std::shared_ptr<NSEventRecord>& record) {
    if (!record) {
        return;
    }
    addToBatch(record);
}

void AnaRealTimeEventHandler::addToBatch(const std::shared_ptr<NSEventRecord>& record) {
    std::lock_guard<std::recursive_mutex> lock(batchMutex());
    RealTimeBatchState& state = RealTimeBatch();
    state.batch.push_back(record);
    // Compared as unsigned: a negative count never fills the batch, only the timer sends it.
    if (state.batch.size() >= static_cast<uint32_t>(realEventMaxCount())) {
        state.full.push_back(std::move(state.batch));
        // A moved-from vector has no guaranteed content, so it is emptied explicitly before it
        // collects again.
        state.batch.clear();
        // The closed batch no longer needs the timer, and the next record must start a fresh wait
        // of its own.
        clearTimer();
    } else if (!state.scheduled) {
        state.scheduled = true;
        initTimer();
    }
    // The sending packs and may write kept-back records to the store: never on the reporting
    // thread. A full batch that found no listener gets its call with the next record.
    if (state.full.size() > state.queuedSends) {
        ++state.queuedSends;
        AnalyticsOperationCenter::sharedInstance().addOperation([this] { sendFullBatch(); });
    }
}

// Takes the oldest full batch out under the lock, then calls the listener without it, so that
// reporting threads are not held up while the listener packs and sends.
void AnaRealTimeEventHandler::sendFullBatch() {
    std::vector<std::shared_ptr<NSEventRecord>> unit;
    AnaUplaodNotifier* listener = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(batchMutex());
        RealTimeBatchState& state = RealTimeBatch();
        // takeAllRecords sets the count to 0 while operations may still be queued. Without this
        // test such a late call would wrap the unsigned count to a huge value, and no further
        // sending would be queued.
        if (state.queuedSends > 0) {
            --state.queuedSends;
        }
        listener = state.listener;
        if (listener == nullptr || state.full.empty()) {
            return;
        }
        unit = std::move(state.full.front());
        state.full.pop_front();
    }
    // The listener packs this very batch when it asks for one on this thread.
    tRealTimeHandedBatch = &unit;
    listener->reachMaxsize();
    tRealTimeHandedBatch = nullptr;
    if (!unit.empty()) {
        // A listener that did not take it (a host that pulls later) finds it first next time.
        std::lock_guard<std::recursive_mutex> lock(batchMutex());
        RealTimeBatch().full.push_front(std::move(unit));
    }
}

// Does nothing while a timer is armed, so the wait counts from the moment the first timer was set.
void AnaRealTimeEventHandler::initTimer() {
    std::lock_guard<std::recursive_mutex> lock(batchMutex());
    RealTimeBatchState& state = RealTimeBatch();
    if (state.timer != 0) {
        return;
    }
    // A negative duration is treated as 0. The product is computed in 64 bits: 1 minute gives
    // 60000 ms.
    const int64_t minutes = realEventDuration() > 0 ? realEventDuration() : 0;
    state.timer = AnaTimerService::sharedInstance().scheduleTimer(minutes * 60 * 1000, false,
                                                                  [this] { fireSchedule(); });
    state.scheduled = true;
}

void AnaRealTimeEventHandler::fireSchedule() {
    AnaUplaodNotifier* listener = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(batchMutex());
        // The timer has done its work. Forgetting it first lets a record that arrives during the
        // listener's call arm a new one. With no listener the records simply stay in the batch.
        clearTimer();
        listener = RealTimeBatch().listener;
    }
    if (listener != nullptr) {
        listener->reachMaxsize();
    }
}

void AnaRealTimeEventHandler::clearTimer() {
    std::lock_guard<std::recursive_mutex> lock(batchMutex());
    RealTimeBatchState& state = RealTimeBatch();
    if (state.timer != 0) {
        AnaTimerService::sharedInstance().invalidate(state.timer);
        state.timer = 0;
    }
    state.scheduled = false;
}

// -1 switches the byte limit off, so no record is kept back and the complete batch reaches the
// writer. A null request is ignored there.
void AnaRealTimeEventHandler::reachMaxsize() {
    std::shared_ptr<NSRequestPackage> request = getUploadPkg(-1);
    saveObjectsToLocalDB(request);
}

// Looks for records in three places, in this order: the batch handed to this thread by
// sendFullBatch, the oldest full batch, the collecting one. The chosen batch is removed at once,
// so the caller becomes responsible for its records, apart from those kept back here.
std::shared_ptr<NSRequestPackage> AnaRealTimeEventHandler::getUploadPkg(int32_t byteLimit) {
    std::vector<std::shared_ptr<NSEventRecord>> taken;
    // The handed batch belongs to this thread alone and needs no lock. Once it is taken it is
    // empty, and a second call in the same listener call goes on to the shared batches.
    if (tRealTimeHandedBatch != nullptr && !tRealTimeHandedBatch->empty()) {
        taken.swap(*tRealTimeHandedBatch);
    } else {
        std::lock_guard<std::recursive_mutex> lock(batchMutex());
        RealTimeBatchState& state = RealTimeBatch();
        if (!state.full.empty()) {
            taken = std::move(state.full.front());
            state.full.pop_front();
        } else {
            taken.swap(state.batch);
            // The collecting batch is now empty, so its timer would have nothing to announce.
            // Taking a full batch leaves the timer running for the records still collecting.
            clearTimer();
        }
    }
    if (taken.empty()) {
        return nullptr;
    }
    std::vector<std::shared_ptr<NSEventRecord>> sent;
    std::vector<std::shared_ptr<AnalyticsPersistObject>> keptBack;
    int64_t total = 0;
    bool limitReached = false;
    for (const auto& record : taken) {
        // The record that brings the total up to the limit is already kept back, as are those
        // after it, which preserves their order. With a limit of 30720 and sizes 20000, 10000 and
        // 720, the totals are 20000, 30000 and 30720: two records go out, the third is stored.
        if (!limitReached && byteLimit >= 1) {
            total += RealTimeEncodedSize(*record);
            limitReached = total >= byteLimit;
        }
        if (limitReached) {
            keptBack.push_back(record);
        } else {
            sent.push_back(record);
        }
    }
    if (!keptBack.empty()) {
        AnaLocalDataRecordInterface::saveWithinStoreLimit(keptBack, "the events over the byte limit");
    }
    // Happens when the first record alone reaches the limit. Null then means nothing to send,
    // although records were taken and passed to the store.
    if (sent.empty()) {
        return nullptr;
    }
    auto package = std::make_shared<NSEventRecordPackage>();
    package->list = std::move(sent);
    return AnaStrategyRequestModel(kUploadCmd, std::move(package));
}

void AnaRealTimeEventHandler::saveObjectsToLocalDB(const std::shared_ptr<NSRequestPackage>& request) {
    if (!request) {
        return;
    }
    auto package = std::dynamic_pointer_cast<NSEventRecordPackage>(request->sBuffer);
    if (!package || package->list.empty()) {
        return;
    }
    AnaLocalDataRecordInterface::sharedInstance()->saveObjects(
        std::vector<AnaLocalDataRecordInterface::Record>(package->list.begin(), package->list.end()));
}

void AnaRealTimeEventHandler::flushObjectsToDB() {
    // Full batches that still wait for their sending are included, not just the collecting one.
    std::vector<std::shared_ptr<NSEventRecord>> taken = takeAllRecords();
    if (taken.empty()) {
        return;
    }
    AnaLocalDataRecordInterface::saveWithinStoreLimit(
        std::vector<std::shared_ptr<AnalyticsPersistObject>>(taken.begin(), taken.end()),
        "the real-time events");
}

std::shared_ptr<NSEventRecord> AnaRealTimeEventHandler::findObjectByName(const std::string& name) const {
    std::lock_guard<std::recursive_mutex> lock(batchMutex());
    for (const auto& record : RealTimeBatch().batch) {
        if (record->eventName() == name) {
            return record;
        }
    }
    return nullptr;
}

int32_t AnaRealTimeEventHandler::realEventDuration() const {
    std::lock_guard<std::recursive_mutex> lock(batchMutex());
    return mRealEventDuration;
}

// Takes effect with the next timer; one already armed keeps its time.
void AnaRealTimeEventHandler::setRealEventDuration(int32_t minutes) {
    std::lock_guard<std::recursive_mutex> lock(batchMutex());
    mRealEventDuration = minutes;
}

int32_t AnaRealTimeEventHandler::realEventMaxCount() const {
    std::lock_guard<std::recursive_mutex> lock(batchMutex());
    return mRealEventMaxCount;
}

void AnaRealTimeEventHandler::setRealEventMaxCount(int32_t count) {
    std::lock_guard<std::recursive_mutex> lock(batchMutex());
    mRealEventMaxCount = count;
}

std::vector<std::shared_ptr<NSEventRecord>> AnaRealTimeEventHandler::pendingRecords() const {
    std::lock_guard<std::recursive_mutex> lock(batchMutex());
    const RealTimeBatchState& state = RealTimeBatch();
    std::vector<std::shared_ptr<NSEventRecord>> records;
    for (const auto& full : state.full) {
        records.insert(records.end(), full.begin(), full.end());
    }
    records.insert(records.end(), state.batch.begin(), state.batch.end());
    return records;
}

// Copying and clearing happen under one lock, so no record can slip in between and be lost.
// Sendings already queued find no full batch and return.
std::vector<std::shared_ptr<NSEventRecord>> AnaRealTimeEventHandler::takeAllRecords() {
    std::lock_guard<std::recursive_mutex> lock(batchMutex());
    std::vector<std::shared_ptr<NSEventRecord>> records = pendingRecords();
    RealTimeBatch().full.clear();
    RealTimeBatch().queuedSends = 0;
    RealTimeBatch().batch.clear();
    clearTimer();
    return records;
}

bool AnaRealTimeEventHandler::timerArmed() const {
    std::lock_guard<std::recursive_mutex> lock(batchMutex());
    return RealTimeBatch().timer != 0;
}

void AnaRealTimeEventHandler::resetForTesting() {
    std::lock_guard<std::recursive_mutex> lock(batchMutex());
    AnaRealTimeEventHandler& handler = sharedInstance();
    // The batch, timer and listener are shared, so emptying them through one handler serves both.
    // Duration and count are per instance and are reset for each below.
    handler.takeAllRecords();
    RealTimeBatch().listener = nullptr;
    for (AnaRealTimeEventHandler* each :
         {&handler, static_cast<AnaRealTimeEventHandler*>(&AnaRealTimeMergeEventHandler::sharedInstance())}) {
        each->mRealEventDuration = kDefaultDurationMinutes;
        each->mRealEventMaxCount = kDefaultMaxCount;
    }
}

void AnaRealTimeMergeEventHandler::saveObject(const std::shared_ptr<NSEventRecord>& record) {
    if (!record) {
        return;
    }
    // Held from the lookup to the append, so two threads cannot start two merged records for one
    // name, and the batch cannot be taken while a kept record is changing.
    std::lock_guard<std::recursive_mutex> lock(batchMutex());
    EventRecordHandler& events = EventRecordHandler::getDefaultHandler();
    if (std::shared_ptr<NSEventRecord> kept = findMergedObjectByName(record->eventName())) {
        events.mergeEvent(kept.get(), record.get());
        return;
    }
    // Must come before the append, since findMergedObjectByName matches only records of the merged
    // type.
    events.initMergeEvent(record.get());
    addToBatch(record);
}

std::shared_ptr<NSEventRecord>
AnaRealTimeMergeEventHandler::findMergedObjectByName(const std::string& name) const {
    std::lock_guard<std::recursive_mutex> lock(batchMutex());
    // Closed batches are not searched: once a batch is full, the next report of a name starts a
    // new merged record.
    for (const auto& record : RealTimeBatch().batch) {
        if (record->eventType() == NSEventRecord::kEventTypeMerged && record->eventName() == name) {
            return record;
        }
    }
    return nullptr;
}
