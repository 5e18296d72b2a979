#include "AnaLocalDataRecordInterface.h"

#include "AnaErrorPopulator.h"
#include "AnaPersistListener.h"
#include "AnaSqlitePersistHandler.h"
#include "AnaTimerService.h"
#include "AnalyticsOperationCenter.h"
#include "AnalyticsPersistObject.h"
#include "r3aLog.h"

namespace {

std::mutex gLimitMutex;
std::mutex gLimitedWriteMutex;
AnaLocalDataRecordInterface::StoreLimit gStoreLimit;

int32_t CurrentStoreLimit() {
    std::lock_guard<std::mutex> lock(gLimitMutex);
    return gStoreLimit ? gStoreLimit() : AnaLocalDataRecordInterface::kDefaultDbMaxSize;
}

} // namespace

struct AnaLocalDataRecordInterface::SharedState {
    AnaDataPersistQueue queue;
    AnaPersistListener* listener = nullptr;
    AnaTimerService::TimerId timer = 0;
    bool persistRunning = false;
};

AnaLocalDataRecordInterface* AnaLocalDataRecordInterface::sharedInstance() {
    static AnaLocalDataRecordInterface* instance = new AnaLocalDataRecordInterface();
    return instance;
}

void AnaLocalDataRecordInterface::setStoreLimit(StoreLimit limit) {
    std::lock_guard<std::mutex> lock(gLimitMutex);
    gStoreLimit = std::move(limit);
}

AnaLocalDataRecordInterface::StoreLimit AnaLocalDataRecordInterface::storeLimit() {
    std::lock_guard<std::mutex> lock(gLimitMutex);
    return gStoreLimit;
}

bool AnaLocalDataRecordInterface::saveWithinStoreLimit(const std::vector<Record>& records, const char* what) {
    if (records.empty()) {
        return true;
    }
    // Asked per write: the store is closed whenever the application goes to the background, and
    // this reopens it.
    AnaSqlitePersistHandler* store = AnaSqlitePersistHandler::getDefaultHandler();
    // Every path that adds upload rows comes through here: counting and writing as one step keeps
    // two writers from both finding the same room.
    std::lock_guard<std::mutex> writing(gLimitedWriteMutex);
    AnaError error;
    const int32_t count = store->getObjectCount(&error);
    if (count < 0) {
        r3aLog("ERROR: get current db size failed %s", error.description.c_str());
        return false;
    }
    const int32_t limit = CurrentStoreLimit();
    const size_t room = count < limit ? static_cast<size_t>(limit - count) : 0;
    if (room < records.size()) {
        r3aLog("ERROR: the store holds %d records (at most %d), %zu of %s are discarded", count, limit,
               records.size() - room, what);
    }
    if (room == 0) {
        return true;
    }
    if (room >= records.size()) {
        store->saveObjects(records, nullptr);
    } else {
        // High-priority records come first in a batch: they are the ones kept.
        store->saveObjects(
            std::vector<Record>(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(room)),
            nullptr);
    }
    return true;
}

AnaLocalDataRecordInterface::AnaLocalDataRecordInterface() : mShared(std::make_shared<SharedState>()) {
    mShared->queue.setMaxSize(kDefaultMaxSize);
}

AnaLocalDataRecordInterface::~AnaLocalDataRecordInterface() {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (mShared->timer != 0) {
        AnaTimerService::sharedInstance().invalidate(mShared->timer);
    }
}

void AnaLocalDataRecordInterface::saveObject(const Record& record) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (mShared->timer == 0) {
        initTimer();
    }
    mShared->queue.addObject(record);
    if (mShared->queue.getCurrSize() == mShared->queue.getMaxSize() && !mShared->persistRunning) {
        AnaTimerService::sharedInstance().invalidate(mShared->timer);
        notifyToPersist();
    }
}

void AnaLocalDataRecordInterface::saveObjects(const std::vector<Record>& records) {
    for (const Record& record : records) {
        saveObject(record);
    }
}

void AnaLocalDataRecordInterface::saveObjectFlushingWhenFull(const Record& record) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (mShared->queue.getCurrSize() >= mShared->queue.getMaxSize()) {
        flushObjectsToDB();
    }
    saveObject(record);
}

bool AnaLocalDataRecordInterface::isFull() {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mShared->queue.isFUll() && mShared->persistRunning;
}

void AnaLocalDataRecordInterface::flushObjectsToDB() {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    // A store that cannot be counted here (the exit, the background) would not take them either.
    saveWithinStoreLimit(mShared->queue.fetchAllObjectsAndClean(), "the flushed records");
    // Nothing is left to wait for: a timer still armed would only open the store again later,
    // wherever it has moved by then.
    if (mShared->timer != 0) {
        AnaTimerService::sharedInstance().invalidate(mShared->timer);
        mShared->timer = 0;
    }
}

void AnaLocalDataRecordInterface::setPersistListener(AnaPersistListener* listener) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    mShared->listener = listener;
}

void AnaLocalDataRecordInterface::setMaxTriggerTime(int32_t seconds) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    mMaxTime = seconds;
}

void AnaLocalDataRecordInterface::setMaxSize(int32_t maxSize) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    mShared->queue.setMaxSize(maxSize);
}

AnaLocalDataRecordInterface::Record
AnaLocalDataRecordInterface::findObjBySelector(const AnaDataPersistQueue::Selector& selector,
                                               const std::string& text) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mShared->queue.findObjBySelector(selector, text);
}

void AnaLocalDataRecordInterface::initTimer() {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (mShared->timer != 0) {
        return;
    }
    mShared->timer = AnaTimerService::sharedInstance().scheduleTimer(static_cast<int64_t>(mMaxTime) * 1000,
                                                                     false, [this] { timerFire(); });
}

void AnaLocalDataRecordInterface::timerFire() {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (!mShared->persistRunning) {
        notifyToPersist();
        return;
    }
    // The running batch took the records it found; those that came since would otherwise wait
    // for a full queue or the next trip to the background.
    mShared->timer = 0;
    initTimer();
}

void AnaLocalDataRecordInterface::notifyToPersist() {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    mShared->timer = 0;
    mShared->persistRunning = true;
    AnalyticsOperationCenter::sharedInstance().addOperation([this] { doPersist(); });
}

void AnaLocalDataRecordInterface::doPersist() {
    std::vector<Record> records;
    AnaPersistListener* listener = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        mShared->persistRunning = true;
        records = mShared->queue.fetchAllObjectsAndClean();
        listener = mShared->listener;
    }
    if (!saveWithinStoreLimit(records, "a batch")) {
        // Nothing was written: the records wait for the next batch rather than being lost.
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        for (const Record& record : records) {
            mShared->queue.addObject(record);
        }
    }
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        mShared->persistRunning = false;
    }
    // Told only once the batch is over: a listener that saves again at once must find the writer
    // free, or its timer would only re-arm behind the batch that already ended.
    if (listener != nullptr) {
        AnalyticsOperationCenter::sharedInstance().addOperation([listener] { listener->onPersist(); });
    }
}
