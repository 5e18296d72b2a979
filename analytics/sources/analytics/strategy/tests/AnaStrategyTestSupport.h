#pragma once

// A networked engine over a store in a fresh home, with stand-in modules and processers, shared by
// the strategy and uploader tests.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "../../../common/tests/AnaPovaTestSupport.h"
#include "../../persist/tests/AnaPersistTestSupport.h"
#include "AnaLocalStrategy.h"
#include "AnaMixDataUploader.h"
#include "AnaSqlitePersistHandler.h"
#include "AnaStrategyProcessFactory.h"
#include "AnaStrategyProcesser.h"
#include "AnaWallClock.h"
#include "Analytics.h"
#include "AnalyticsModule.h"
#include "AnalyticsOperationCenter.h"
#include "HostNetwork.h"
#include "HostPaths.h"
#include "HostUserDefaults.h"
#include "NSResponsePackage.h"
#include "ResponsePackage.h"
#include "TestSupport.h"

namespace anastrattest {

/// A module whose records are persist type `type`; its package is a request body holding them.
class StandInModule : public AnalyticsModule {
public:
    StandInModule(int32_t key, int32_t type) : mKey(key), mType(type) {}
    int32_t moduleKey() const override { return mKey; }
    std::vector<int32_t> getModuleUploadPersistTypes() const override { return {mType}; }
    std::shared_ptr<AnaObject> getModuleUploadPackage(const std::vector<std::shared_ptr<AnaObject>>& records) override {
        auto body = std::make_shared<povatest::RequestBody>();
        body->addPkgElements(records);
        return body;
    }
    bool uploadModuleHistoryData() override {
        ++historyUploads;
        return true;
    }
    bool executeFunction() override {
        ++functionRuns;
        return true;
    }

    std::atomic<int> historyUploads{0};
    std::atomic<int> functionRuns{0};

private:
    int32_t mKey;
    int32_t mType;
};

/// Counts what it was handed.
class CountingProcesser : public AnaStrategyProcesser {
public:
    explicit CountingProcesser(int32_t key) : mKey(key) {}
    int32_t getProcesserKey() const override { return mKey; }
    bool processStrategy(const std::shared_ptr<AnaObject>& strategy) override {
        ++calls;
        last = strategy;
        return true;
    }

    std::atomic<int> calls{0};
    std::shared_ptr<AnaObject> last;

private:
    int32_t mKey;
};

/// The engine enabled (its service started without network, so that nothing is queried on its
/// own) over an empty store in a fresh home, on the virtual clock; the time of day starts at
/// kWallStartMs.
class AnaStrategyTest : public ::testing::Test {
protected:
    AnaStrategyTest() {
        host::SetHomeOverride(mHome.Path());
        host::ResetUserDefaultsForTesting();
        host::CreateDirectories(mHome.Path() + "/Documents");
        host::SetNetworkStatus(host::kNetworkStatusWiFi);
        AnaWallClock::setStartForTesting(kWallStartMs);
        Analytics::resetForTesting();
        // When this is what makes the store, its folder is this home's already and the move is
        // refused: it opens there at its first use instead. The process's one version check runs
        // now, on the empty store, not at a reopening in the middle of a test.
        AnaSqlitePersistHandler::getDefaultHandlerWithOutInitDB()->resetDBWithNewPath(mHome.Path() + "/Documents",
                                                                                     nullptr);
        AnaSqlitePersistHandler::getDefaultHandler()->checkDBEnv();
        persisttest::RegisterTestTypes();
        Analytics& engine = Analytics::getDefualtAnalytics();
        engine.enableAnlytics(Analytics::kWorkTypeWithoutNetwork, "7", "gw");
        AnalyticsOperationCenter::sharedInstance().opQueue().waitUntilAllOperationsAreFinished();
        engine.setStatus(Analytics::kStatusLocal);
    }
    ~AnaStrategyTest() override {
        AnaStrategyProcessFactory::sharedInstance().removeProcesserForTesting(301);
        AnaStrategyProcessFactory::sharedInstance().removeProcesserForTesting(302);
        AnaStrategyProcessFactory::sharedInstance().removeProcesserForTesting(303);
        Analytics::resetForTesting();
        AnaSqlitePersistHandler::getDefaultHandlerWithOutInitDB()->closeDB(nullptr);
        host::SetNetworkStatus(host::kNetworkStatusWiFi);
        AnaWallClock::setStartForTesting(-1);
        host::SetHomeOverride("");
        host::ResetUserDefaultsForTesting();
    }

    /// An answer as the transport hands it over: decoded from its body bytes by the answer table.
    static std::shared_ptr<NSResponsePackage> WireAnswer(int32_t cmd, std::vector<uint8_t> body, int8_t result = 0) {
        common::ResponsePackage wire;
        wire.cmd = cmd;
        wire.result = result;
        wire.sBuffer = std::move(body);
        return NSResponsePackage::initWithPOVAModel(&wire);
    }

    /// The common strategy rows of the store.
    int64_t StrategyRows() const {
        persisttest::RawDatabase db(mHome.Path() + "/Documents/.analytics.db");
        return db.Count("type = 200");
    }

    static constexpr int64_t kWallStartMs = 1700000000000;
    testsupport::VirtualClock mClock;
    testsupport::TempDir mHome;
};

} // namespace anastrattest
