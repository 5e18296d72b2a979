/*
 * Holds records in memory until a writer fetches them, giving way to high-priority ones when space
 * runs out. addObject routes each record to one of two lists, and mCurrSize always equals the sum
 * of their lengths. Fetching puts the head list first, so a caller that can keep only the front of
 * the batch keeps the important records. The lock is recursive because locked methods call one
 * another.
 */
#include "AnaDataPersistQueue.h"

#include "AnalyticsPersistObject.h"

AnaDataPersistQueue::AnaDataPersistQueue() {
    mHeadList.reserve(static_cast<size_t>(mMaxSize));
    mTailList.reserve(static_cast<size_t>(mMaxSize));
}

AnaDataPersistQueue* AnaDataPersistQueue::sharedInstance() {
    static AnaDataPersistQueue instance;
    return &instance;
}

void AnaDataPersistQueue::addObject(const Record& record) {
    if (!record) {
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    // With the head list at the limit there is no low-priority record worth evicting, so the new
    // one is dropped whatever its priority.
    if (static_cast<int32_t>(mHeadList.size()) >= mMaxSize && mCurrSize >= mMaxSize) {
        return;
    }
    const int32_t priority = record->priority();
    if (priority == 2 || priority == 3) {
        addToTailList(record);
    } else if (priority == 0 || priority == 1) {
        // A priority outside 0 to 3 matches neither branch and the record is dropped.
        addToHeadList(record);
    }
}

void AnaDataPersistQueue::addToTailList(const Record& record) {
    if (mCurrSize < mMaxSize) {
        mTailList.push_back(record);
        ++mCurrSize;
    }
}

void AnaDataPersistQueue::addToHeadList(const Record& record) {
    if (mCurrSize < mMaxSize) {
        mHeadList.push_back(record);
        ++mCurrSize;
    } else if (static_cast<int32_t>(mHeadList.size()) >= mMaxSize) {
        return;
    } else if (!mTailList.empty()) {
        // One record leaves and one enters, so mCurrSize stays: with a limit of 20, 18 head and 2
        // tail records become 19 and 1.
        mTailList.pop_back();
        mHeadList.push_back(record);
    }
}

bool AnaDataPersistQueue::isFUll() const {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    // 12 head and 8 tail records at a limit of 20 do not count as full, since high-priority
    // records can still displace the 8.
    return static_cast<int32_t>(mHeadList.size()) >= mMaxSize;
}

int32_t AnaDataPersistQueue::getMaxSize() const {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mMaxSize;
}

int32_t AnaDataPersistQueue::getCurrSize() const {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mCurrSize;
}

void AnaDataPersistQueue::setMaxSize(int32_t maxSize) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (maxSize == mMaxSize) {
        return;
    }
    mMaxSize = maxSize;
    // A negative size cast to size_t would become huge and make reserve throw.
    if (maxSize > 0) {
        mHeadList.reserve(static_cast<size_t>(maxSize));
        mTailList.reserve(static_cast<size_t>(maxSize));
    }
}

std::vector<AnaDataPersistQueue::Record> AnaDataPersistQueue::fetchAllObjectsAndClean() {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    std::vector<Record> all = getAllObjects();
    mHeadList.clear();
    mTailList.clear();
    mCurrSize = 0;
    return all;
}

std::vector<AnaDataPersistQueue::Record> AnaDataPersistQueue::getAllObjects() const {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    std::vector<Record> all;
    all.reserve(mHeadList.size() + mTailList.size());
    all.insert(all.end(), mHeadList.begin(), mHeadList.end());
    all.insert(all.end(), mTailList.begin(), mTailList.end());
    return all;
}

AnaDataPersistQueue::Record AnaDataPersistQueue::findObjBySelector(const Selector& selector,
                                                                   const std::string& text) const {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    for (const auto* list : {&mHeadList, &mTailList}) {
        for (const Record& record : *list) {
            // The selector runs under the lock and must not change the lists being walked. A
            // record without an answer never matches, not even an empty text.
            std::optional<std::string> answer = selector(*record);
            if (answer && *answer == text) {
                return record;
            }
        }
    }
    return nullptr;
}
