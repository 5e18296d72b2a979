// The facade's entries for a host that sends the client's uploads itself: the uploaders and the
// notifiers exist without network only, the upload confirmer with the client's own network only,
// and the life-cycle calls change nothing.

#include "AnalyticsInterface.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AnaError.h"
#include "AnaLocalDataRecordInterface.h"
#include "AnaLocalStrategy.h"
#include "AnaMixDataUploader.h"
#include "AnaRealTimeEventUploader.h"
#include "AnaSqlitePersistHandler.h"
#include "AnaUploader.h"
#include "Analytics.h"
#include "AnalyticsHomeTestSupport.h"
#include "AnalyticsNetwokHandler.h"
#include "CrashReporter.h"
#include "NSEventRecord.h"
#include "TestSupport.h"

namespace AnalyticsHostUploadTestCases {

namespace {

class CountingNotifier : public AnaUplaodNotifier {
public:
    void reachMaxsize() override { ++told; }
    std::atomic<int> told{0};
};

class NeverConfirmer : public AnaUploadConformer {
public:
    bool confirmUpload() override { return false; }
};

enum class HostUploadWork { kNone, kNetworked, kWithoutNetwork };

class AnalyticsHostUploadTest : public analyticshometest::AnalyticsHomeTest {
protected:
    static void Enable(HostUploadWork work) {
        if (work == HostUploadWork::kNetworked) {
            ASSERT_TRUE(AnalyticsInterface::enableAnalytics("7", "gw"));
        } else if (work == HostUploadWork::kWithoutNetwork) {
            ASSERT_TRUE(AnalyticsInterface::enableAnalyticsWithoutNetwork("7", "gw"));
        }
        Settle();
    }

    // Polls for a condition that work on the operation center brings about.
    static bool Eventually(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + testsupport::kHangGuard;
        while (std::chrono::steady_clock::now() < end) {
            if (done()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }

    static int32_t EventRows() {
        return AnaSqlitePersistHandler::getDefaultHandler()->getObjectCountOfType(NSEventRecord::kPersistType,
                                                                                  nullptr);
    }
};

TEST_F(AnalyticsHostUploadTest, EachEntryAnswersOnlyInItsWorkType) {
    struct Case {
        const char* name;
        HostUploadWork work;
        bool hostSends;
        bool confirmerTaken;
    };
    const Case cases[] = {{"before enabling", HostUploadWork::kNone, false, false},
                          {"networked", HostUploadWork::kNetworked, false, true},
                          {"without network", HostUploadWork::kWithoutNetwork, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnalyticsInterface::ResetForTesting();
        Enable(c.work);
        CountingNotifier notifier;
        auto confirmer = std::make_shared<NeverConfirmer>();

        EXPECT_EQ(AnalyticsInterface::getMixDataUploader(),
                  c.hostSends ? static_cast<AnaUploader*>(&AnaMixDataUploader::sharedInstance()) : nullptr);
        EXPECT_EQ(AnalyticsInterface::getRealTimeEventDataUploader(),
                  c.hostSends ? static_cast<AnaUploader*>(&AnaRealTimeEventUploader::sharedInstance())
                              : nullptr);
        EXPECT_EQ(AnalyticsInterface::getCrashDataUploader(),
                  c.hostSends ? static_cast<AnaUploader*>(&CrashReporter::sharedInstance()) : nullptr);
        EXPECT_EQ(AnalyticsInterface::registMixDataUploadNotifier(&notifier), c.hostSends);
        EXPECT_EQ(AnalyticsInterface::registRealTimeEventDataUploadNotifier(&notifier), c.hostSends);
        EXPECT_EQ(AnalyticsInterface::registAnaUploadConfirmer(confirmer), c.confirmerTaken);
        EXPECT_EQ(AnalyticsNetwokHandler::uploadConfirmer(),
                  c.confirmerTaken ? std::shared_ptr<AnaUploadConformer>(confirmer) : nullptr);

        const int32_t status = AnalyticsInterface::getSDKStatus();
        EXPECT_TRUE(AnalyticsInterface::onAppLaunch());
        EXPECT_TRUE(AnalyticsInterface::onAppEnterBackGround());
        EXPECT_TRUE(AnalyticsInterface::onAppResuemed());
        EXPECT_EQ(AnalyticsInterface::getSDKStatus(), status);
        Settle();
        AnalyticsInterface::registMixDataUploadNotifier(nullptr);
        AnalyticsInterface::registRealTimeEventDataUploadNotifier(nullptr);
    }
}

// Without network the host is told when a written batch makes an upload due, takes the bytes
// from the uploader it got and says they went: the records leave the store only then.
TEST_F(AnalyticsHostUploadTest, TheMixNotifierIsToldAndTheHostTakesTheStoredRecords) {
    Enable(HostUploadWork::kWithoutNetwork);
    // Only a networked start makes the uploader the record writer's listener: made one here, as a
    // networked start earlier in the process leaves it.
    AnaLocalDataRecordInterface::sharedInstance()->setPersistListener(&AnaMixDataUploader::sharedInstance());
    // Every store write makes an upload due.
    Analytics::getDefualtAnalytics().localStrategy()->setUploadStrategy(0);
    CountingNotifier notifier;
    ASSERT_TRUE(AnalyticsInterface::registMixDataUploadNotifier(&notifier));
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(AnalyticsInterface::onUserAction("tap" + std::to_string(i), true, 1, 2, {}));
    }
    ASSERT_TRUE(Eventually([&] { return notifier.told.load() > 0; }));
    Settle();
    EXPECT_EQ(EventRows(), 20);

    AnaUploader* uploader = AnalyticsInterface::getMixDataUploader();
    ASSERT_NE(uploader, nullptr);
    AnaError error;
    const std::optional<std::vector<uint8_t>> bytes = uploader->getUploadData(false, &error);
    ASSERT_TRUE(bytes.has_value()) << error.description;
    EXPECT_FALSE(bytes->empty());
    EXPECT_EQ(EventRows(), 20) << "kept until the host says they went";
    EXPECT_TRUE(uploader->uploadFinishWithResult(true, &error));
    EXPECT_EQ(EventRows(), 0);
    ASSERT_TRUE(AnalyticsInterface::registMixDataUploadNotifier(nullptr));
}

// A real-time batch that fills is handed to the host's notifier, which takes its bytes at once.
TEST_F(AnalyticsHostUploadTest, TheRealTimeNotifierIsToldOfAFullBatch) {
    Enable(HostUploadWork::kWithoutNetwork);
    ASSERT_TRUE(AnalyticsInterface::setRealTimeEventUploaMaxCount(2));
    class TakingNotifier : public AnaUplaodNotifier {
    public:
        void reachMaxsize() override {
            AnaError error;
            if (AnaUploader* uploader = AnalyticsInterface::getRealTimeEventDataUploader()) {
                const std::optional<std::vector<uint8_t>> bytes = uploader->getUploadData(true, &error);
                if (bytes && !bytes->empty()) {
                    ++taken;
                }
                uploader->uploadFinishWithResult(true, &error);
            }
        }
        std::atomic<int> taken{0};
    } notifier;
    ASSERT_TRUE(AnalyticsInterface::registRealTimeEventDataUploadNotifier(&notifier));
    ASSERT_TRUE(AnalyticsInterface::onDirectUserAction("a", true, 0, 0, {}));
    ASSERT_TRUE(AnalyticsInterface::onDirectUserAction("b", true, 0, 0, {}));
    EXPECT_TRUE(Eventually([&] { return notifier.taken.load() == 1; }));
    Settle();
    ASSERT_TRUE(AnalyticsInterface::registRealTimeEventDataUploadNotifier(nullptr));
}

} // namespace

} // namespace AnalyticsHostUploadTestCases
