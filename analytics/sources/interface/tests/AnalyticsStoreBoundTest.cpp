// The record store stays within the strategy's row limit whichever way records reach it (a batch,
// a flush at the background or at exit, the real-time events), and the host speed results that
// used to stay for ever leave with the speed upload.

#include "AnalyticsInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "../../analytics/persist/tests/AnaPersistTestSupport.h"
#include "AnaLocalDataRecordInterface.h"
#include "AnaMixDataUploader.h"
#include "AnaRealTimeEventHandler.h"
#include "AnaSqlitePersistHandler.h"
#include "Analytics.h"
#include "AnalyticsHomeTestSupport.h"
#include "AnalyticsSpeedModule.h"
#include "NSEventRecord.h"
#include "NSHostMonitor.h"
#include "NSRequestPackage.h"
#include "NSSpeedMonitorPackage.h"
#include "SpeedTrackHandler.h"
#include "TestSupport.h"

namespace AnalyticsStoreBoundTestCases {

namespace {

using persisttest::kTestType;

// The smallest store limit the host may set.
constexpr int32_t kBoundLimit = 100;

class AnalyticsStoreBoundTest : public analyticshometest::AnalyticsHomeTest {
protected:
    AnalyticsStoreBoundTest() {
        persisttest::RegisterTestTypes();
        EXPECT_TRUE(AnalyticsInterface::enableAnalyticsWithoutNetwork("7", "gw"));
        Settle();
        // The strategy's row is one of the limit's rows.
        EXPECT_TRUE(AnalyticsInterface::setStrategyForMaxPkgSize(50, kBoundLimit));
    }

    static AnaSqlitePersistHandler& Store() { return *AnaSqlitePersistHandler::getDefaultHandler(); }
    static int32_t Rows() { return Store().getObjectCount(nullptr); }

    // Fills the store with test records up to rows in all.
    static void FillTo(int32_t rows) {
        std::vector<std::shared_ptr<AnalyticsPersistObject>> records;
        for (int32_t i = Rows(); i < rows; ++i) {
            records.push_back(persisttest::MakeRecord(kTestType, "old", i));
        }
        ASSERT_TRUE(Store().saveObjects(records, nullptr));
        ASSERT_EQ(Rows(), rows);
    }
};

// Each path that writes upload records takes only the room left; what is over is dropped with a
// log line, and a full store takes nothing.
TEST_F(AnalyticsStoreBoundTest, EveryWritePathKeepsTheLimit) {
    struct Path {
        const char* name;
        int count; // below what would start a batch or send the real-time events, except the batch
        void (*write)(int count);
    };
    const Path paths[] = {
        {"the writer's flush", 10,
         [](int count) {
             AnaLocalDataRecordInterface* writer = AnaLocalDataRecordInterface::sharedInstance();
             for (int i = 0; i < count; ++i) {
                 writer->saveObject(persisttest::MakeRecord(kTestType, "flushed", i));
             }
             writer->flushObjectsToDB();
         }},
        {"the real-time events' flush", 5,
         [](int count) {
             for (int i = 0; i < count; ++i) {
                 AnalyticsInterface::onDirectUserAction("direct" + std::to_string(i), true, 0, 0, {});
             }
             AnaRealTimeEventHandler::sharedInstance().flushObjectsToDB();
         }},
        {"a full batch", AnaLocalDataRecordInterface::kDefaultMaxSize,
         [](int count) {
             AnaLocalDataRecordInterface* writer = AnaLocalDataRecordInterface::sharedInstance();
             for (int i = 0; i < count; ++i) {
                 writer->saveObject(persisttest::MakeRecord(kTestType, "batched", i));
             }
         }},
    };
    for (const Path& path : paths) {
        for (int32_t before : {70, 98, kBoundLimit}) {
            SCOPED_TRACE(std::string(path.name) + " from " + std::to_string(before));
            Store().deleteObjectsByType(kTestType, nullptr);
            Store().deleteObjectsByType(NSEventRecord::kPersistType, nullptr);
            FillTo(before);
            testsupport::LogCapture log;
            path.write(path.count);
            Settle();
            EXPECT_EQ(Rows(), std::min(before + path.count, kBoundLimit));
            EXPECT_EQ(log.Contains("ERROR: the store holds"), before + path.count > kBoundLimit);
        }
    }
}

// Trips to the background while the server is out of reach: each leaves its exit event, and the
// store still holds no more than the limit.
TEST_F(AnalyticsStoreBoundTest, ManyTripsToTheBackgroundStayWithinTheLimit) {
    for (int trip = 0; trip < 150; ++trip) {
        AnalyticsInterface::onUserAction("tap", true, 0, 0, {});
        AnalyticsInterface::onDirectUserAction("vesk_appexited", true, 0, 0, {});
        Analytics::getDefualtAnalytics().appEnterBackground();
        Settle();
        Analytics::getDefualtAnalytics().appResumed();
    }
    EXPECT_EQ(Rows(), kBoundLimit);
}

// Host speed results leave the store with the speed module's upload, as its IP and domain
// results do.
TEST_F(AnalyticsStoreBoundTest, HostResultsLeaveWithTheSpeedUpload) {
    AnalyticsSpeedModule& speed = AnalyticsSpeedModule::sharedInstance();
    NSHostMonitor::registerPersistType();
    auto result = std::make_shared<NSHostMonitor>();
    result->setDestDomain("h");
    result->setHostIp("127.0.0.1");
    result->setDestPort(80);
    ASSERT_TRUE(Store().saveObject(result, nullptr));
    ASSERT_EQ(Store().getObjectCountOfType(NSHostMonitor::kPersistType, nullptr), 1);

    AnaMixDataUploader& uploader = AnaMixDataUploader::sharedInstance();
    uploader.resetForTesting();
    ASSERT_TRUE(uploader.registMixUploadModule(AnalyticsSpeedModule::kKey, &speed));
    const std::shared_ptr<NSRequestPackage> request = uploader.getUploadPkg(0, true);
    ASSERT_NE(request, nullptr);
    auto package = std::dynamic_pointer_cast<NSSpeedMonitorPackage>(request->sBuffer);
    ASSERT_NE(package, nullptr);
    ASSERT_EQ(package->hostList.size(), 1u);
    EXPECT_EQ(package->hostList[0]->hostIp(), "127.0.0.1");
    EXPECT_EQ(Store().getObjectCountOfType(NSHostMonitor::kPersistType, nullptr), 0);
    uploader.resetForTesting();
}

// While the speed module is off nothing uploads host results, and the host's own tests go on
// storing them: the oldest beyond 50 are deleted as each new one is saved.
TEST_F(AnalyticsStoreBoundTest, StoredHostResultsBeyondFiftyExpireOldestFirst) {
    NSHostMonitor::registerPersistType();
    for (int32_t stored : {10, SpeedTrackHandler::kMaxStoredHostResults, 55}) {
        SCOPED_TRACE(stored);
        Store().deleteObjectsByType(NSHostMonitor::kPersistType, nullptr);
        std::vector<std::shared_ptr<AnalyticsPersistObject>> results;
        for (int32_t i = 0; i < stored; ++i) {
            auto result = std::make_shared<NSHostMonitor>();
            result->setDestDomain("h" + std::to_string(i));
            results.push_back(result);
        }
        ASSERT_TRUE(Store().saveObjects(results, nullptr));
        testsupport::LogCapture log;
        SpeedTrackHandler::finishAndSaveRecord(std::make_shared<NSHostMonitor>(), 1700000000.0);
        const int32_t kept = std::min(stored, SpeedTrackHandler::kMaxStoredHostResults);
        const std::optional<AnaSqlitePersistHandler::Records> rows = Store().getObjectsByCondition(
            {{"type", int64_t{NSHostMonitor::kPersistType}}, {"order by", AnaPersistOrderby{"id", true}}},
            nullptr);
        ASSERT_TRUE(rows.has_value());
        ASSERT_EQ(rows->size(), static_cast<size_t>(kept));
        const auto* oldest = dynamic_cast<const NSHostMonitor*>(rows->front().get());
        ASSERT_NE(oldest, nullptr);
        EXPECT_EQ(oldest->destDomain(), "h" + std::to_string(stored - kept));
        EXPECT_EQ(log.Contains("host speed results over 50 are expired"), stored > kept);
        AnaLocalDataRecordInterface::sharedInstance()->flushObjectsToDB();
    }
}

} // namespace

} // namespace AnalyticsStoreBoundTestCases
