// A host that runs the analytics client without network: its records reach the store through the
// buffered writer, and the store's file is what the command-line tool and the servers' tools read.

#include "AnalyticsInterface.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "../../analytics/persist/tests/AnaPersistTestSupport.h"
#include "AnaCipherKeys.h"
#include "AnaEncryptUtil.h"
#include "AnaLocalDataRecordInterface.h"
#include "AnaPersistListener.h"
#include "AnaSqlitePersistHandler.h"
#include "AnaWallClock.h"
#include "AnalyticsOperationCenter.h"
#include "HostPaths.h"
#include "HostUserDefaults.h"
#include "TestSupport.h"

namespace AnalyticsWithoutNetworkTestCases {

namespace {

using persisttest::kTestType;
using persisttest::RawDatabase;

// Tells the test each time a batch was handed to the store.
class BatchLatch : public AnaPersistListener {
public:
    void onPersist() override {
        std::lock_guard<std::mutex> lock(mMutex);
        ++mBatches;
        mChanged.notify_all();
    }
    // Waits for the count of batches; false when it does not come (the test fails instead of hanging).
    bool WaitFor(int batches) {
        std::unique_lock<std::mutex> lock(mMutex);
        return mChanged.wait_for(lock, std::chrono::seconds(60), [&] { return mBatches >= batches; });
    }
    int Batches() {
        std::lock_guard<std::mutex> lock(mMutex);
        return mBatches;
    }

private:
    std::mutex mMutex;
    std::condition_variable mChanged;
    int mBatches = 0;
};

class AnalyticsWithoutNetworkTest : public ::testing::Test {
protected:
    AnalyticsWithoutNetworkTest() {
        host::SetHomeOverride(mHome.Path());
        host::ResetUserDefaultsForTesting();
        host::CreateDirectories(mHome.Path() + "/Documents");
        AnalyticsInterface::ResetForTesting();
        AnalyticsInterface::setDBPathAndReBuild(mHome.Path() + "/Documents", nullptr);
        persisttest::RegisterTestTypes();
        AnaLocalDataRecordInterface::sharedInstance()->setPersistListener(&mLatch);
        EXPECT_TRUE(AnalyticsInterface::enableAnalyticsWithoutNetwork("7", "gw"));
    }
    ~AnalyticsWithoutNetworkTest() override {
        AnaLocalDataRecordInterface::sharedInstance()->flushObjectsToDB();
        AnalyticsOperationCenter::sharedInstance().opQueue().waitUntilAllOperationsAreFinished();
        AnaLocalDataRecordInterface::sharedInstance()->setPersistListener(nullptr);
        AnalyticsInterface::ResetForTesting();
        AnaSqlitePersistHandler::getDefaultHandlerWithOutInitDB()->closeDB(nullptr);
        host::SetHomeOverride("");
        host::ResetUserDefaultsForTesting();
    }

    std::string File() const { return mHome.Path() + "/Documents/.analytics.db"; }

    testsupport::VirtualClock mClock;
    testsupport::TempDir mHome;
    BatchLatch mLatch;
};

TEST_F(AnalyticsWithoutNetworkTest, TwentyRecordsOrThirtySecondsBecomeRows) {
    struct Case {
        const char* name;
        int records;
        int64_t waitMs; // virtual time after the records
    };
    const Case cases[] = {{"a full buffer", 20, 0}, {"the flush timer", 3, 30000}};
    int batches = 0;
    int64_t rows = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 1; i <= c.records; ++i) {
            AnaLocalDataRecordInterface::sharedInstance()->saveObject(
                persisttest::MakeRecord(kTestType, "r" + std::to_string(i), i));
        }
        mClock.Advance(c.waitMs);
        ASSERT_TRUE(mLatch.WaitFor(++batches));
        rows += c.records;
        EXPECT_EQ(RawDatabase(File()).Count("type = 61"), rows);
    }

    // The store's own statement, as SQLite keeps it: without "if not exists".
    const std::string created = AnaSqlitePersistHandler::kCreateTableSQL;
    const std::string prefix = "create table if not exists ";
    ASSERT_EQ(created.rfind(prefix, 0), 0u);
    RawDatabase raw(File());
    EXPECT_EQ(raw.Column("select sql from sqlite_master where type = 'table'"),
              std::vector<std::string>{"CREATE TABLE " + created.substr(prefix.size())});
    // The first record of the timer's batch: text "r1" at tag 0 (06 02 72 31), number 1 at tag 1 (10 01).
    const std::vector<std::string> ids = raw.Column("select id from ana_persist where type = 61 order by id");
    ASSERT_EQ(ids.size(), 23u);
    const std::optional<std::vector<uint8_t>> plain =
        AnaEncryptUtil::deCryptDES(raw.Blob(std::stoll(ids[20])), AnaCipherKeys::StoreKey());
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(*plain, (std::vector<uint8_t>{0x06, 0x02, 0x72, 0x31, 0x10, 0x01}));
    persisttest::TestRecord decoded;
    ASSERT_TRUE(decoded.setEncodeData(*plain));
    EXPECT_EQ(decoded.text, "r1");
    EXPECT_EQ(decoded.number, 1);
}

TEST_F(AnalyticsWithoutNetworkTest, TheStrategysStoreLimitHoldsBatchesBack) {
    // 100 rows: the strategy written back and 99 records.
    ASSERT_TRUE(AnalyticsInterface::setStrategyForMaxPkgSize(50, 100));
    std::vector<std::shared_ptr<AnalyticsPersistObject>> stored;
    for (int i = 0; i < 99; ++i) {
        stored.push_back(persisttest::MakeRecord(kTestType, "s", i));
    }
    AnaSqlitePersistHandler* store = AnaSqlitePersistHandler::getDefaultHandler();
    ASSERT_TRUE(store->saveObjects(stored, nullptr));
    ASSERT_EQ(store->getObjectCount(nullptr), 100);

    for (int i = 0; i < 20; ++i) {
        AnaLocalDataRecordInterface::sharedInstance()->saveObject(persisttest::MakeRecord(kTestType, "w", i));
    }
    ASSERT_TRUE(mLatch.WaitFor(1));
    EXPECT_EQ(store->getObjectCount(nullptr), 100);
}

} // namespace

} // namespace AnalyticsWithoutNetworkTestCases
