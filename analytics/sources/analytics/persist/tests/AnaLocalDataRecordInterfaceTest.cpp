#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "AnaLocalDataRecordInterface.h"
#include "AnaPersistListener.h"
#include "AnaPersistTestSupport.h"
#include "AnaSqlitePersistHandler.h"
#include "AnaTimerService.h"
#include "AnalyticsOperationCenter.h"
#include "TestSupport.h"

namespace AnaLocalDataRecordInterfaceTestCases {

using persisttest::kTestType;
using persisttest::MakeRecord;
using persisttest::RawDatabase;
using persisttest::TestRecord;

class CountingListener : public AnaPersistListener {
public:
    void onPersist() override { ++calls; }
    std::atomic<int> calls{0};
};

// A gate a record's encoding waits at, so that a batch stays in the middle of its write.
class Gate {
public:
    void Wait() {
        std::unique_lock<std::mutex> lock(mMutex);
        mEntered = true;
        mChanged.notify_all();
        mChanged.wait(lock, [this] { return mOpen; });
    }
    void AwaitEntered() {
        std::unique_lock<std::mutex> lock(mMutex);
        mChanged.wait(lock, [this] { return mEntered; });
    }
    void Open() {
        std::lock_guard<std::mutex> lock(mMutex);
        mOpen = true;
        mChanged.notify_all();
    }

private:
    std::mutex mMutex;
    std::condition_variable mChanged;
    bool mEntered = false;
    bool mOpen = false;
};

class AnaLocalDataRecordInterfaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The limit is the process's: the analytics object installs its own once, and the cases
        // after this one may rely on it.
        savedLimit = AnaLocalDataRecordInterface::storeLimit();
        AnaLocalDataRecordInterface::setStoreLimit(nullptr);
        persisttest::RegisterTestTypes();
        // The process's one version check happens here, before the store moves to the test's folder.
        static const bool checked = AnaSqlitePersistHandler::getDefaultHandler() != nullptr;
        ASSERT_TRUE(checked);
        ASSERT_TRUE(Store()->resetDBWithNewPath(dir.Path(), nullptr));
        writer = std::make_unique<AnaLocalDataRecordInterface>();
        writer->setPersistListener(&listener);
    }
    void TearDown() override {
        Settle();
        writer.reset();
        AnaLocalDataRecordInterface::setStoreLimit(savedLimit);
        Store()->closeDB(nullptr);
    }

    AnaLocalDataRecordInterface::StoreLimit savedLimit;

    static AnaSqlitePersistHandler* Store() {
        return AnaSqlitePersistHandler::getDefaultHandlerWithOutInitDB();
    }

    // Lets the timer thread handle every timer due now, then every queued operation finish.
    void Settle() {
        SyncTimers();
        AnalyticsOperationCenter::sharedInstance().opQueue().waitUntilAllOperationsAreFinished();
    }

    // Returns once the timer thread has handled every timer due now.
    static void SyncTimers() { AnaTimerService::sharedInstance().waitForDueTimers(); }

    void Save(int n, int32_t priority = 2, const std::string& prefix = "r") {
        for (int i = 1; i <= n; ++i) {
            writer->saveObject(MakeRecord(kTestType, prefix + std::to_string(i), i, priority));
        }
    }

    int32_t Rows() { return AnaSqlitePersistHandler::getDefaultHandler()->getObjectCount(nullptr); }

    testsupport::VirtualClock clock;
    testsupport::LogCapture logs;
    testsupport::TempDir dir;
    CountingListener listener;
    std::unique_ptr<AnaLocalDataRecordInterface> writer;
};

TEST_F(AnaLocalDataRecordInterfaceTest, TwentyRecordsMakeOneBatchAndStopTheTimer) {
    Save(20);
    Settle();
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(Rows(), 20);
    clock.Advance(30000);
    Settle();
    EXPECT_EQ(listener.calls, 1);
}

TEST_F(AnaLocalDataRecordInterfaceTest, OneRecordWaitsForTheTimer) {
    Save(1);
    clock.Advance(29999);
    Settle();
    EXPECT_EQ(listener.calls, 0);
    clock.Advance(1);
    Settle();
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(Rows(), 1);
}

TEST_F(AnaLocalDataRecordInterfaceTest, RecordsOfOtherPrioritiesAreDroppedYetArmTheTimer) {
    for (int32_t priority : {4, -1}) {
        SCOPED_TRACE(priority);
        listener.calls = 0;
        ASSERT_TRUE(Store()->deleteObjectsByType(kTestType, nullptr));
        Save(1, priority, "dropped");
        clock.Advance(20000);
        Save(1, 2, "kept");
        clock.Advance(10000);
        Settle();
        EXPECT_EQ(listener.calls, 1);
        auto rows = Store()->getObjectsWithCount(10, nullptr);
        ASSERT_TRUE(rows.has_value());
        ASSERT_EQ(rows->size(), 1u);
        EXPECT_EQ(static_cast<TestRecord&>(*rows->front()).text, "kept1");
    }
}

TEST_F(AnaLocalDataRecordInterfaceTest, AFullStoreDiscardsWhatIsOverWithALogLineAndStillTellsTheListener) {
    std::vector<std::shared_ptr<AnalyticsPersistObject>> full;
    for (int i = 0; i < 200; ++i) {
        full.push_back(MakeRecord(kTestType, "old"));
    }
    ASSERT_TRUE(Store()->saveObjects(full, nullptr));
    Save(20);
    Settle();
    EXPECT_EQ(Rows(), 200);
    EXPECT_EQ(listener.calls, 1);
    EXPECT_TRUE(
        logs.Contains("ERROR: the store holds 200 records (at most 200), 20 of a batch are discarded"));

    // Room for one: the batch's first record is written, the others dropped, so the store never
    // goes past its limit.
    AnaLocalDataRecordInterface::setStoreLimit([] { return 201; });
    Save(20);
    Settle();
    EXPECT_EQ(Rows(), 201);
    EXPECT_TRUE(
        logs.Contains("ERROR: the store holds 200 records (at most 201), 19 of a batch are discarded"));
}

TEST_F(AnaLocalDataRecordInterfaceTest, ABatchReopensTheStoreClosedByTheBackground) {
    Store()->closeDB(nullptr);
    Save(20);
    Settle();
    EXPECT_TRUE(Store()->isInited());
    EXPECT_EQ(Rows(), 20);
}

TEST_F(AnaLocalDataRecordInterfaceTest, AFailedCountLogsAndKeepsTheRecordsForTheNextBatch) {
    RawDatabase(dir.Path() + "/.analytics.db").Column("drop table ana_persist");
    Save(20);
    Settle();
    EXPECT_EQ(listener.calls, 1);
    EXPECT_TRUE(logs.Contains("ERROR: get current db size failed"));
    auto held = writer->findObjBySelector(
        [](const AnalyticsPersistObject& r) { return static_cast<const TestRecord&>(r).text; }, "r20");
    EXPECT_NE(held, nullptr);

    ASSERT_TRUE(Store()->buildDBTables(nullptr));
    writer->flushObjectsToDB();
    EXPECT_EQ(Rows(), 20);
}

TEST_F(AnaLocalDataRecordInterfaceTest, ATimerThatFiresDuringABatchIsArmedAgain) {
    Gate gate;
    Save(19);
    auto slow = MakeRecord(kTestType, "slow");
    slow->onEncode = [&gate] { gate.Wait(); };
    writer->saveObject(slow);
    gate.AwaitEntered();
    Save(1, 2, "late");
    clock.Advance(30000);
    SyncTimers(); // the timer fired while the batch was still writing
    gate.Open();
    Settle();
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(Rows(), 20);
    clock.Advance(30000);
    Settle();
    EXPECT_EQ(listener.calls, 2);
    EXPECT_EQ(Rows(), 21);
}

// Records that fill the buffer while a batch is written ask for no batch of their own: the next
// record saved after it is dropped, unless its producer has the buffer written first.
TEST_F(AnaLocalDataRecordInterfaceTest, ABufferFilledDuringABatchIsWrittenBeforeTheNextRecord) {
    for (const bool flushing : {false, true}) {
        SCOPED_TRACE(flushing);
        ASSERT_TRUE(Store()->deleteObjectsByType(kTestType, nullptr));
        Gate gate;
        auto slow = MakeRecord(kTestType, "slow", 0, 0);
        slow->onEncode = [&gate] { gate.Wait(); };
        writer->saveObject(slow);
        Save(19, 0, "first");
        gate.AwaitEntered();
        Save(20, 0, "second");
        gate.Open();
        Settle();
        EXPECT_EQ(Rows(), 20);
        auto next = MakeRecord(kTestType, "next", 0, 0);
        if (flushing) {
            writer->saveObjectFlushingWhenFull(next);
        } else {
            writer->saveObject(next);
        }
        Settle();
        writer->flushObjectsToDB();
        EXPECT_EQ(Rows(), flushing ? 41 : 40);
    }
}

TEST_F(AnaLocalDataRecordInterfaceTest, AFlushWritesEverythingBufferedAtOnce) {
    Save(3, 2);
    Save(2, 0, "high");
    writer->flushObjectsToDB();
    EXPECT_EQ(Rows(), 5);
    EXPECT_EQ(listener.calls, 0);
    EXPECT_FALSE(writer->isFull());
    // The flush timer stopped with it: no empty batch follows.
    clock.Advance(30000);
    Settle();
    EXPECT_EQ(listener.calls, 0);
}

} // namespace AnaLocalDataRecordInterfaceTestCases
