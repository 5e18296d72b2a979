#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class AnalyticsPersistObject;

/// The writer's memory buffer: high-priority records (0, 1) in the head list, low-priority ones
/// (2, 3) in the tail list. Once full it still takes high-priority records by evicting the newest
/// low-priority one. Every operation runs under the queue's own lock.
class AnaDataPersistQueue {
public:
    using Record = std::shared_ptr<AnalyticsPersistObject>;
    /// Answers a text for a record, or nothing when the record has none.
    using Selector = std::function<std::optional<std::string>(const AnalyticsPersistObject&)>;

    AnaDataPersistQueue();

    static AnaDataPersistQueue* sharedInstance();

    /// Admits, evicts for or drops the record by its priority; a null record is ignored.
    void addObject(const Record& record);
    /// True when the head list alone holds maxSize records or more.
    bool isFUll() const;
    int32_t getMaxSize() const;
    int32_t getCurrSize() const;
    /// A new size keeps both lists' records, even more than it allows; currSize stays.
    void setMaxSize(int32_t maxSize);
    /// The head list's records then the tail list's, each in arrival order; both emptied.
    std::vector<Record> fetchAllObjectsAndClean();
    std::vector<Record> getAllObjects() const;
    /// The first record, head list first, whose selector answers text.
    Record findObjBySelector(const Selector& selector, const std::string& text) const;

private:
    void addToHeadList(const Record& record);
    void addToTailList(const Record& record);

    mutable std::recursive_mutex mMutex;
    std::vector<Record> mHeadList;
    std::vector<Record> mTailList;
    int32_t mMaxSize = 20;
    int32_t mCurrSize = 0;
};
