#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "AnaUploader.h"

class NSEventRecord;
class NSRequestPackage;

/// The real-time batch: events for immediate upload gather in one process-wide batch that goes
/// to the listener when it holds realEventMaxCount records or realEventDuration minutes after
/// its first record (on the SDK timer thread). A full batch is handed to the listener on the
/// general operation queue, never on the reporting thread.
class AnaRealTimeEventHandler : public AnaUplaodNotifier {
public:
    static constexpr int32_t kDefaultDurationMinutes = 1;
    static constexpr int32_t kDefaultMaxCount = 10;
    /// The request command of a real-time upload.
    static constexpr int32_t kUploadCmd = 11;

    static AnaRealTimeEventHandler& sharedInstance();
    ~AnaRealTimeEventHandler() override = default;

    /// Not owned; null leaves full batches waiting for the next sending or flush.
    void setMaxSizeDataListener(AnaUplaodNotifier* listener);
    AnaUplaodNotifier* maxSizeDataListener() const;
    /// Adds a record to the batch: sends it when full, else arms the timer.
    virtual void saveObject(const std::shared_ptr<NSEventRecord>& record);
    void initTimer();
    void fireSchedule();
    void clearTimer();
    /// Without network: the whole batch goes into the buffered writer.
    void reachMaxsize() override;
    /// Takes the oldest full batch, or else the one collecting, and packs the records whose encoded sizes
    /// stay below byteLimit (every record when byteLimit < 1) into a command-11 request; the rest go straight
    /// into the store. Null when nothing is sent.
    std::shared_ptr<NSRequestPackage> getUploadPkg(int32_t byteLimit);
    /// Hands the records of request's package to the buffered writer.
    static void saveObjectsToLocalDB(const std::shared_ptr<NSRequestPackage>& request);
    /// Writes the batch straight into the store (going to the background).
    void flushObjectsToDB();
    /// The first event record of the collecting batch with that name, merged or not.
    std::shared_ptr<NSEventRecord> findObjectByName(const std::string& name) const;

    int32_t realEventDuration() const;
    void setRealEventDuration(int32_t minutes);
    int32_t realEventMaxCount() const;
    void setRealEventMaxCount(int32_t count);

    /// The records waiting, in order: full batches not yet sent, then the one collecting.
    std::vector<std::shared_ptr<NSEventRecord>> pendingRecords() const;
    /// Whether a batch timer is armed.
    bool timerArmed() const;
    /// An empty batch, no timer, no listener and the default duration and count of both
    /// singletons (tests).
    static void resetForTesting();

protected:
    AnaRealTimeEventHandler() = default;

    // The one lock over the batch, timer, flag and listener of this class and its subclass.
    static std::recursive_mutex& batchMutex();
    // Appends under the lock, then sends a batch full for this instance's count or arms the timer.
    void addToBatch(const std::shared_ptr<NSEventRecord>& record);
    // The listener's call for a batch that filled up (on the general operation queue).
    void sendFullBatch();
    // Empties every batch and clears the timer; gives the records in order.
    std::vector<std::shared_ptr<NSEventRecord>> takeAllRecords();

private:
    int32_t mRealEventDuration = kDefaultDurationMinutes;
    int32_t mRealEventMaxCount = kDefaultMaxCount;
};

/// Merges real-time reports of one name into the merged record already in the batch.
class AnaRealTimeMergeEventHandler : public AnaRealTimeEventHandler {
public:
    static AnaRealTimeMergeEventHandler& sharedInstance();
    /// Merges into a merged record of the same name in the batch (the batch neither grows nor
    /// re-arms), or starts a merged record and adds it.
    void saveObject(const std::shared_ptr<NSEventRecord>& record) override;
    /// The first merged record of the batch with that name; plain records are never merged into.
    std::shared_ptr<NSEventRecord> findMergedObjectByName(const std::string& name) const;

private:
    friend class AnaRealTimeEventHandler;
    AnaRealTimeMergeEventHandler() = default;
};
