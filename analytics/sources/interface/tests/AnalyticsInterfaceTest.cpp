/*
 * Drives the analytics client through its static interface and checks the outcome in the
 * process-wide objects behind it: the engine, its modules, the fact model, the real-time batch and
 * the SQLite store. The fixture gives each test its own home directory, a reset client and a fixed
 * wall time that moves only with the virtual clock. Enabling puts the local start on the operation
 * center's queue, so a test calls Settle() before it reads a status or a module switch that this
 * start decides. An earlier run is imitated by storing a strategy before enabling, and life-cycle
 * changes by posting application notifications. The model's values outlast a test, so tests
 * compare with a value read beforehand or put the old one back.
 */
#include "AnalyticsInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

#include "../../analytics/persist/tests/AnaPersistTestSupport.h"
#include "../../common/network/tests/AnaNetworkTestSupport.h"
#include "AnaError.h"
#include "AnaLocalDataRecordInterface.h"
#include "AnaLocalDataRecordInterfaceWithEventMerge.h"
#include "AnaLocalStrategy.h"
#include "AnaModel.h"
#include "AnaModuleStrategy.h"
#include "AnaRealTimeEventHandler.h"
#include "AnaSqlitePersistHandler.h"
#include "AnaWallClock.h"
#include "Analytics.h"
#include "AnalyticsCrashModule.h"
#include "AnalyticsEventModule.h"
#include "AnalyticsModule.h"
#include "AnalyticsOperationCenter.h"
#include "AnalyticsPersistObjectRegister.h"
#include "AnalyticsSpeedModule.h"
#include "HostAppNotifications.h"
#include "HostPaths.h"
#include "HostUserDefaults.h"
#include "NSEventRecord.h"
#include "TestSupport.h"

namespace AnalyticsInterfaceTestCases {

namespace {

using host::AppNotification;

// A wall time with half a second over a whole second: enabling keeps whole seconds only.
constexpr int64_t kWallStartMs = 1700000000500;
// Compared with whole captured log lines by equality, so a change to the wording or to the prefix
// makes the count in the module switch test drop to 0.
constexpr const char* kNotOpened =
    "ERROR: Analytics not opened, enable it first by calling [AnalyticsInterface enableAnalytics].";

// The members are built before the constructor's body and destroyed after the destructor's, so the
// clock and the temporary home exist for the whole time the store is open inside that home.
class AnalyticsInterfaceTest : public ::testing::Test {
protected:
    // The Documents directory is made before the store is pointed at it, and the client is reset
    // before the move, so nothing a previous test enabled is still in force.
    AnalyticsInterfaceTest() {
        host::SetHomeOverride(mHome.Path());
        host::ResetUserDefaultsForTesting();
        mDocuments = mHome.Path() + "/Documents";
        host::CreateDirectories(mDocuments);
        AnalyticsInterface::ResetForTesting();
        // The store is the process's: it moves to each test's home (refused when it is there already).
        AnalyticsInterface::setDBPathAndReBuild(mDocuments, nullptr);
        // Checks the resulting path instead of the answer of the call before it, since a refused
        // move is fine when the store is already at this place.
        EXPECT_EQ(AnaSqlitePersistHandler::getDefaultHandlerWithOutInitDB()->getDBPath(), mDocuments);
        // Advances of the virtual clock add to this start: after Advance(4000) the engine is
        // expected to read kWallStartMs + 4000.
        AnaWallClock::setStartForTesting(kWallStartMs);
    }
    // Waits for the queue first, because queued work still uses the engine and the store that the
    // next lines reset and close. The store is closed while its directory still exists, and the
    // home override is lifted only after that.
    ~AnalyticsInterfaceTest() override {
        Settle();
        AnalyticsInterface::ResetForTesting();
        AnaSqlitePersistHandler::getDefaultHandlerWithOutInitDB()->closeDB(nullptr);
        AnaWallClock::setStartForTesting(-1);
        host::SetHomeOverride("");
        host::ResetUserDefaultsForTesting();
    }

    // The local service start, the network facts it refreshes and the background flush run on the
    // operation center.
    static void Settle() { AnalyticsOperationCenter::sharedInstance().waitUntilAllOperationsAreFinished(); }

    static Analytics& Engine() { return Analytics::getDefualtAnalytics(); }

    // Asks for the handler at each use instead of keeping it: a flush at the background closes the
    // store, and the next use through here has to open it again. Checks of whether it is open go
    // through getDefaultHandlerWithOutInitDB() instead.
    static AnaSqlitePersistHandler& Store() { return *AnaSqlitePersistHandler::getDefaultHandler(); }

    // Stores a common strategy enabling the modules of keys, as an earlier run would have left it.
    // Enabling registers its type, too late for a store written before.
    static void StoreStrategy(const std::vector<int32_t>& keys) {
        // Needed on each call, not just the first, because a test may have removed the
        // registration, as the store limit test does.
        AnaLocalStrategy::registerPersistType();
        auto strategy = std::make_shared<AnaLocalStrategy>();
        for (int32_t key : keys) {
            strategy->addModuleStrategy(std::make_shared<AnaModuleStrategy>(key));
        }
        AnaError error;
        // A fatal assertion in a helper returns from the helper alone. The calling test goes on
        // without the stored strategy, so its later failures may only be a result of this one.
        ASSERT_TRUE(Store().saveObject(strategy, &error)) << error.description;
    }

    static int32_t StoredStrategies() {
        AnaError error;
        return Store().getObjectCountOfType(AnaLocalStrategy::kPersistType, &error);
    }

    testsupport::VirtualClock mClock;
    testsupport::TempDir mHome;
    std::string mDocuments;
};

TEST_F(AnalyticsInterfaceTest, TheStoreLimitIsSetWithoutNetworkOnlyAndWrittenBack) {
    // Whatever enabled the client before: the strategy's type is registered by an enabling of
    // either work type.
    AnalyticsPersistObjectRegister::sharedInstance()->removeForTesting(AnaLocalStrategy::kPersistType);
    // With the client not enabled the call is refused outright, unlike a value out of range below,
    // which is ignored while the call still answers true.
    EXPECT_FALSE(AnalyticsInterface::setStrategyForMaxPkgSize(50, 150)) << "before enabling";
    AnalyticsInterface::enableAnalyticsWithoutNetwork("7", "gw");
    Settle();
    struct Case {
        int32_t dbMaxSize;
        int32_t kept;
    };
    // The rows depend on their order, since a value outside 100 to 200 leaves what the row before
    // had set: 99 keeps 150, then 100 is taken, 201 and -1 keep 100, and 200 is taken as the upper
    // end.
    const Case cases[] = {{150, 150}, {99, 150}, {100, 100}, {201, 100}, {-1, 100}, {200, 200}};
    for (const Case& c : cases) {
        EXPECT_TRUE(AnalyticsInterface::setStrategyForMaxPkgSize(50, c.dbMaxSize)) << c.dbMaxSize;
        EXPECT_EQ(Engine().localStrategy()->dbMaxSize(), c.kept) << c.dbMaxSize;
    }
    // Written back in place: one stored strategy, with the entries that switch the modules on.
    EXPECT_EQ(StoredStrategies(), 1);
    // The engine is reset before the strategy is read, so that the check is on what was stored and
    // not on the object the calls above changed in memory.
    AnalyticsInterface::ResetForTesting();
    const std::shared_ptr<AnaLocalStrategy> stored = Engine().getCurrDBStrategy();
    ASSERT_NE(stored, nullptr);
    EXPECT_TRUE(stored->isModuleEnabled(AnalyticsModule::kCrashModuleKey));
    EXPECT_TRUE(stored->isModuleEnabled(AnalyticsModule::kEventModuleKey));

    AnalyticsInterface::enableAnalytics("7", "gw");
    // The same arguments were accepted without network, so the refusal comes from the work type
    // alone.
    EXPECT_FALSE(AnalyticsInterface::setStrategyForMaxPkgSize(50, 150)) << "networked";
}

TEST_F(AnalyticsInterfaceTest, TheRealTimeBatchTakesCountsUpToFiftyAndPositiveDurations) {
    AnaRealTimeEventHandler& batch = AnaRealTimeEventHandler::sharedInstance();
    struct Case {
        int32_t value;
        int32_t count;
        int32_t minutes;
    };
    // Each row starts from a count of 20 and a duration of 5; a negative count would read as a
    // batch that never fills, so it is refused like a count over 50.
    const Case cases[] = {{50, 50, 50}, {51, 20, 51}, {0, 0, 5}, {1, 1, 1}, {-1, 20, 5}};
    for (const Case& c : cases) {
        batch.setRealEventMaxCount(20);
        batch.setRealEventDuration(5);
        // Both calls answer true even when the value is refused, so only the getters show the
        // outcome. For 51 the count stays 20 while the duration becomes 51; for 0 the count
        // becomes 0 while the duration stays 5.
        EXPECT_TRUE(AnalyticsInterface::setRealTimeEventUploaMaxCount(c.value));
        EXPECT_TRUE(AnalyticsInterface::setRealTimeEventUploadDuration(c.value));
        EXPECT_EQ(batch.realEventMaxCount(), c.count) << c.value;
        EXPECT_EQ(batch.realEventDuration(), c.minutes) << c.value;
    }
}

TEST_F(AnalyticsInterfaceTest, EnablingTwiceAnswersYesThenNoAndKeepsTheFirstCall) {
    struct Case {
        const char* userId;
        const char* gateway;
        const char* qua;
        const char* gatewayIP;
    };
    // An empty and a null argument must end in the same fallbacks, 10000 for the user and
    // "unknown" for the gateway.
    const Case cases[] = {
        {"42", "10.0.0.1", "42", "10.0.0.1"},
        {"", "", "10000", "unknown"},
        {nullptr, nullptr, "10000", "unknown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.qua);
        AnalyticsInterface::ResetForTesting();
        EXPECT_EQ(AnalyticsInterface::getSDKStatus(), Analytics::kStatusNotStarted);
        EXPECT_TRUE(AnalyticsInterface::enableAnalytics(c.userId, c.gateway));
        // Both further calls come before Settle(), so they must be refused from the moment the
        // first one returns, whether or not the local start has run. The model checks below then
        // show that their user and gateway left no trace.
        EXPECT_FALSE(AnalyticsInterface::enableAnalytics("second", "192.168.1.1"));
        EXPECT_FALSE(AnalyticsInterface::enableAnalyticsWithoutNetwork("third", "192.168.1.2"));
        Settle();
        AnaModel& model = AnaModel::getDefualtAnaModel();
        EXPECT_EQ(model.qua(), std::optional<std::string>(c.qua));
        EXPECT_EQ(model.gatewayIP(), std::optional<std::string>(c.gatewayIP));
        EXPECT_EQ(Engine().workType(), Analytics::kWorkTypeNetworked);
        // Whole seconds at enabling; the module order is crash, event, speed.
        EXPECT_EQ(Engine().startTime(), 1700000000000);
        EXPECT_EQ(Engine().resumeTime(), 1700000000000);
        EXPECT_EQ(Engine().anaModules(),
                  (std::vector<AnalyticsModule*>{&AnalyticsCrashModule::sharedInstance(),
                                                 &AnalyticsEventModule::sharedInstance(),
                                                 &AnalyticsSpeedModule::sharedInstance()}));
        // No stored strategy: enabling goes on until the server answers, every module off.
        EXPECT_EQ(AnalyticsInterface::getSDKStatus(), Analytics::kStatusEnabling);
        EXPECT_FALSE(AnalyticsCrashModule::sharedInstance().isEnabled());
    }
}

TEST_F(AnalyticsInterfaceTest, WithoutNetworkTheCrashAndEventModulesRunAtOnce) {
    EXPECT_TRUE(AnalyticsInterface::enableAnalyticsWithoutNetwork("7", "gw"));
    EXPECT_FALSE(AnalyticsInterface::enableAnalyticsWithoutNetwork("8", "gw"));
    Settle();
    // Without network there is no server answer to wait for, so the start ends in the local status
    // although no strategy is stored.
    EXPECT_EQ(AnalyticsInterface::getSDKStatus(), Analytics::kStatusLocal);
    EXPECT_EQ(Engine().workType(), Analytics::kWorkTypeWithoutNetwork);
    EXPECT_EQ(Engine().anaModules(),
              (std::vector<AnalyticsModule*>{&AnalyticsCrashModule::sharedInstance(),
                                             &AnalyticsEventModule::sharedInstance()}));
    EXPECT_TRUE(AnalyticsCrashModule::sharedInstance().isEnabled());
    EXPECT_TRUE(AnalyticsEventModule::sharedInstance().isEnabled());
    EXPECT_FALSE(AnalyticsSpeedModule::sharedInstance().isEnabled());
    // The speed module still exists as a shared instance, but this work type leaves it out of the
    // engine's list, and the lookup by key covers just that list.
    EXPECT_EQ(Engine().getModuleByKey(AnalyticsModule::kSpeedModuleKey), nullptr);
    // No life-cycle observer: entering the background leaves the times alone.
    mClock.Advance(5000);
    host::PostAppNotification(AppNotification::kWillResignActive);
    EXPECT_EQ(Engine().backGroundTime(), 0);
}

// Each row runs the start from a clean engine and a known store. A stored strategy makes a
// difference only for the networked type, which goes from enabling to local with it; the type
// without network reaches local by itself.
TEST_F(AnalyticsInterfaceTest, TheLocalServiceStartEndsInTheStatusOfItsWorkType) {
    struct Case {
        int32_t workType;
        bool storedStrategy;
        int32_t status;
    };
    const Case cases[] = {
        {Analytics::kWorkTypeNetworked, false, Analytics::kStatusEnabling},
        {Analytics::kWorkTypeNetworked, true, Analytics::kStatusLocal},
        {Analytics::kWorkTypeWithoutNetwork, false, Analytics::kStatusLocal},
        {7, false, Analytics::kStatusFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.workType);
        AnalyticsInterface::ResetForTesting();
        AnaError error;
        // The second row leaves its strategy in the store, and a reset of the client does not
        // stand in for deleting it, so it is removed before the next row.
        Store().deleteObjectsByType(AnaLocalStrategy::kPersistType, &error);
        if (c.storedStrategy) {
            StoreStrategy({AnalyticsModule::kEventModuleKey});
        }
        // Goes to the engine directly, because the two enabling calls of the interface fix the
        // work type and could not pass 7. Even that value is accepted here with true; the failure
        // appears only in the status, once the queued start has run.
        EXPECT_TRUE(Engine().enableAnlytics(c.workType, "7", "gw"));
        Settle();
        EXPECT_EQ(AnalyticsInterface::getSDKStatus(), c.status);
        Engine().cleanAnalytics();
        EXPECT_EQ(AnalyticsInterface::getSDKStatus(), Analytics::kStatusNotStarted);
    }
}

TEST_F(AnalyticsInterfaceTest, ModuleSwitchesAnswerWhetherTheWishChanged) {
    testsupport::LogCapture log;
    // Before enabling, both switches answer false and log the same line, whichever way they are
    // asked to go; hence the count of 2.
    EXPECT_FALSE(AnalyticsInterface::enableCrashReport(true));
    EXPECT_FALSE(AnalyticsInterface::enableEventRecord(false));
    const std::vector<std::string> lines = log.Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), kNotOpened), 2) << ::testing::PrintToString(lines);

    AnalyticsInterface::enableAnalyticsWithoutNetwork("7", "gw");
    Settle();
    AnalyticsCrashModule& crash = AnalyticsCrashModule::sharedInstance();
    struct Step {
        bool wish;
        bool answer;
        bool on;
    };
    // The answer says whether the wish changed, not whether the module is on. Without network the
    // crash module starts on, so the first true changes nothing and answers false; the next false
    // switches it off and answers true, and its repetition answers false.
    const Step steps[] = {
        {true, false, true}, {false, true, false}, {false, false, false}, {true, true, true}};
    for (const Step& step : steps) {
        EXPECT_EQ(AnalyticsInterface::enableCrashReport(step.wish), step.answer) << step.wish;
        EXPECT_EQ(crash.isEnabled(), step.on) << step.wish;
    }
    // The speed module takes no part, and its strategy has no entry: the wish alone changes.
    EXPECT_TRUE(AnalyticsInterface::enableSpeedTrack(true));
    EXPECT_FALSE(AnalyticsSpeedModule::sharedInstance().isEnabled());
}

TEST_F(AnalyticsInterfaceTest, EventReportsReachTheirPathsWhileTheEventModuleIsOn) {
    // One value reads as a number and one holds a space, to show below that merging adds numbers
    // up and that the stored text is percent-encoded.
    const AnalyticsInterface::Params params = {{"n", "2"}, {"t", "a b"}};
    EXPECT_FALSE(AnalyticsInterface::onDirectUserAction("early", true, 0, 0, params)) << "not enabled";
    AnalyticsInterface::enableAnalyticsWithoutNetwork("7", "gw");
    Settle();
    AnaRealTimeEventHandler& batch = AnaRealTimeEventHandler::sharedInstance();
    EXPECT_EQ(batch.maxSizeDataListener(), &batch) << "kept locally without network";

    // The five reports take three ways: "buffered" waits in the writer, "direct" and both "merged"
    // calls go to the real-time batch, and the last one waits in the merging holder. The boolean
    // is whether the action succeeded or not as the caller passes it, and neither value keeps a
    // report out.
    EXPECT_TRUE(AnalyticsInterface::onUserAction("buffered", true, 1, 2, params));
    EXPECT_TRUE(AnalyticsInterface::onDirectUserAction("direct", false, 3, 4, {}));
    EXPECT_TRUE(AnalyticsInterface::onMergeRealTimeUserAction("merged", true, 5, 6, params));
    EXPECT_TRUE(AnalyticsInterface::onMergeRealTimeUserAction("merged", true, 5, 6, {{"n", "3"}}));
    EXPECT_TRUE(AnalyticsInterface::onMergeUserAction("merged before the writer", true, 0, 0, params));
    const auto pending = batch.pendingRecords();
    // Three calls reached the batch but leave two records, since the two with the name "merged"
    // become one: 2 and 3 add up to 5, and "t", given only the first time, is kept.
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0]->eventName(), "direct");
    EXPECT_EQ(pending[0]->eventValue(), "A1=7&A19=WiFi&");
    EXPECT_EQ(pending[1]->params().at("n"), EventParamValue(int64_t(5))) << "numbers given as text add up";
    EXPECT_EQ(pending[1]->params().at("t"), EventParamValue(std::string("a b")));
    EXPECT_NE(AnaLocalDataRecordInterfaceWithEventMerge::sharedInstance()->findMergedObjectByName(
                  "merged before the writer"),
              nullptr);
    // A single record does not fill the writer's buffer, so it is flushed by hand. Just one row
    // results, as the batch and the merging holder still keep theirs in memory.
    AnaLocalDataRecordInterface::sharedInstance()->flushObjectsToDB();
    auto stored = Store().getObjectsWithCountOfType(NSEventRecord::kPersistType, 10, nullptr);
    ASSERT_TRUE(stored.has_value());
    ASSERT_EQ(stored->size(), 1u);
    // The event's own parameters follow the common ones, and the space in "a b" is stored as %20.
    EXPECT_EQ(std::dynamic_pointer_cast<NSEventRecord>(stored->front())->eventValue(),
              "A1=7&A19=WiFi&n=2&t=a%20b&");

    EXPECT_TRUE(AnalyticsInterface::enableEventRecord(false));
    EXPECT_FALSE(AnalyticsInterface::onUserAction("late", true, 0, 0, params));
    EXPECT_FALSE(AnalyticsInterface::onMergeUserAction("late", true, 0, 0, params));
    // Switching the module off stops new reports but does not drop the records already waiting.
    EXPECT_EQ(batch.pendingRecords().size(), 2u);

    // Flushing the merging holder adds one row to the one from the writer. A "late" merge taken in
    // spite of the switch would show here as a third.
    AnaLocalDataRecordInterfaceWithEventMerge::sharedInstance()->flushObjectsToDB();
    EXPECT_EQ(Store().getObjectCountOfType(NSEventRecord::kPersistType, nullptr), 2);
}

TEST_F(AnalyticsInterfaceTest, ANetworkedEnableReportsTheLaunchAndResigningTheExit) {
    // The strategy must be in the store before enabling, because it is what switches the event
    // module on without a server answer; no launch would be reported with the module off.
    StoreStrategy({AnalyticsModule::kEventModuleKey});
    AnalyticsInterface::enableAnalytics("7", "gw");
    Settle();
    ASSERT_TRUE(AnalyticsEventModule::sharedInstance().isEnabled());
    AnaRealTimeEventHandler& batch = AnaRealTimeEventHandler::sharedInstance();
    // Stops one millisecond short of the 5000 at which the launch is reported, so the empty batch
    // here and the single record after one more millisecond pin the delay from both sides.
    mClock.Advance(4999);
    ananettest::SyncTimers();
    EXPECT_TRUE(batch.pendingRecords().empty());
    mClock.Advance(1);
    ananettest::SyncTimers();
    const auto pending = batch.pendingRecords();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0]->eventName(), "vesk_applaunched");
    EXPECT_NE(pending[0]->eventValue().find("A21="), std::string::npos);
    EXPECT_NE(pending[0]->eventValue().find("A45="), std::string::npos);

    // Resigning reports the exit and writes every holder's memory to the store.
    EXPECT_TRUE(AnalyticsInterface::onMergeUserAction("merged", true, 0, 0, {}));
    // Three places hold something at this point: the batch has the launch, the merging holder has
    // "merged", and the exit is added by the notification itself. The empty batch and the three
    // stored names show that all of it moved to the store.
    host::PostAppNotification(AppNotification::kWillResignActive);
    Settle();
    EXPECT_TRUE(batch.pendingRecords().empty());
    auto stored = Store().getObjectsWithCountOfType(NSEventRecord::kPersistType, 10, nullptr);
    ASSERT_TRUE(stored.has_value());
    std::vector<std::string> names;
    for (const auto& record : *stored) {
        names.push_back(std::dynamic_pointer_cast<NSEventRecord>(record)->eventName());
    }
    // Sorted because the order in which the holders write their rows is not what is being tested.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"merged", "vesk_appexited", "vesk_applaunched"}));
}

TEST_F(AnalyticsInterfaceTest, AStoredStrategySwitchesModulesBeforeTheServerAnswers) {
    StoreStrategy({AnalyticsModule::kCrashModuleKey, AnalyticsModule::kSpeedModuleKey});
    AnalyticsInterface::enableAnalytics("7", "gw");
    Settle();
    EXPECT_EQ(AnalyticsInterface::getSDKStatus(), Analytics::kStatusLocal);
    EXPECT_TRUE(AnalyticsCrashModule::sharedInstance().isEnabled());
    EXPECT_FALSE(AnalyticsEventModule::sharedInstance().isEnabled());
    EXPECT_TRUE(AnalyticsSpeedModule::sharedInstance().isEnabled());
    EXPECT_NE(Engine().localStrategy()->id(), 0);

    // Not allowed before the server answers: the strategy is taken, the modules stay off.
    AnalyticsInterface::ResetForTesting();
    // Has to stand between the reset and the enabling, since the start queued by the enabling call
    // is what consults it.
    AnalyticsInterface::enableModuleFunctionBeforeSeverStrategy(false);
    AnalyticsInterface::enableAnalytics("7", "gw");
    Settle();
    // The status follows the strategy having been taken, not the modules, so it is local here as
    // well, with the same stored strategy as above.
    EXPECT_EQ(AnalyticsInterface::getSDKStatus(), Analytics::kStatusLocal);
    EXPECT_FALSE(AnalyticsCrashModule::sharedInstance().isEnabled());
}

TEST_F(AnalyticsInterfaceTest, SeveralStoredStrategiesAreAllDeletedAndNoneApplied) {
    // Each call builds and saves a new strategy object, so two calls leave two rows rather than
    // one row updated.
    StoreStrategy({AnalyticsModule::kCrashModuleKey});
    StoreStrategy({AnalyticsModule::kEventModuleKey});
    testsupport::LogCapture log;
    AnalyticsInterface::enableAnalytics("7", "gw");
    Settle();
    EXPECT_TRUE(log.Contains("ERROR: got more than one CommonStrategy record, now clean all"));
    EXPECT_EQ(StoredStrategies(), 0);
    // With the rows gone the start ends as it does with an empty store: still enabling, with the
    // crash module off although one of the deleted strategies named it.
    EXPECT_EQ(AnalyticsInterface::getSDKStatus(), Analytics::kStatusEnabling);
    EXPECT_FALSE(AnalyticsCrashModule::sharedInstance().isEnabled());
}

TEST_F(AnalyticsInterfaceTest, TheApplicationsTimesAddUpBetweenActivationsAndBackgrounds) {
    AnaModel& model = AnaModel::getDefualtAnaModel();
    // The model keeps its sums across tests, so the checks below are on growth from these two
    // values and not on absolute numbers.
    const int64_t avaBefore = model.appAvaTime();
    const int64_t useBefore = model.appUseTime();
    AnalyticsInterface::enableAnalytics("7", "gw");
    Settle();
    // The launch's activation, with no background before it: nothing is used up.
    host::PostAppNotification(AppNotification::kDidBecomeActive);
    EXPECT_EQ(model.appUseTime(), useBefore);
    // An activation records the exact millisecond, replacing the whole second that enabling had
    // put there; the next span is counted from this value.
    EXPECT_EQ(Engine().resumeTime(), kWallStartMs);

    mClock.Advance(4000);
    host::PostAppNotification(AppNotification::kWillResignActive);
    Settle();
    EXPECT_EQ(Engine().backGroundTime(), kWallStartMs + 4000);
    EXPECT_EQ(model.lastRecordTime(), kWallStartMs + 4000);
    // Available time grows by the span from activation to background, here the 4000 between
    // resumeTime() and backGroundTime().
    EXPECT_EQ(model.appAvaTime(), avaBefore + 4000);
    // The background flush closes the store.
    EXPECT_FALSE(AnaSqlitePersistHandler::getDefaultHandlerWithOutInitDB()->isInited());

    mClock.Advance(3000);
    host::PostAppNotification(AppNotification::kDidBecomeActive);
    // This sum grows by the span from the background to the next activation: 7000 - 4000 = 3000
    // after the start. The 4000 spent active before are not in it.
    EXPECT_EQ(model.appUseTime(), useBefore + 3000);
    EXPECT_EQ(Engine().resumeTime(), kWallStartMs + 7000);
}

TEST_F(AnalyticsInterfaceTest, ResigningWritesTheBufferAndClosesTheStoreAndQuittingWritesIt) {
    // The test record's type has to be registered with the store before its records can be saved
    // and counted.
    persisttest::RegisterTestTypes();
    AnalyticsInterface::enableAnalytics("7", "gw");
    Settle();
    AnaLocalDataRecordInterface* writer = AnaLocalDataRecordInterface::sharedInstance();
    // Counts through Store(), which opens a closed store, so calling this changes what isInited()
    // answers afterwards.
    const auto rows = [] {
        AnaError error;
        return Store().getObjectCountOfType(persisttest::kTestType, &error);
    };
    struct Step {
        AppNotification notification;
        int32_t rows;
        bool open;
    };
    // Resigning leaves the store closed; the next use opens it again. Quitting keeps it open.
    const Step steps[] = {{AppNotification::kWillResignActive, 3, false},
                          {AppNotification::kWillTerminate, 6, true}};
    for (const Step& step : steps) {
        // Three records are too few to fill the writer's buffer, so the rows come from the
        // notification's flush and not from a full batch. The counts run on between the steps: 3
        // after resigning, 6 after quitting.
        for (int i = 0; i < 3; ++i) {
            writer->saveObject(persisttest::MakeRecord(persisttest::kTestType, "r", i));
        }
        host::PostAppNotification(step.notification);
        Settle();
        // Read before rows() is called, since the count would open the store again and hide that
        // resigning had closed it.
        EXPECT_EQ(AnaSqlitePersistHandler::getDefaultHandlerWithOutInitDB()->isInited(), step.open);
        EXPECT_EQ(rows(), step.rows);
    }
}

// Until an activation comes, the engine's resume time is the enabling second, 1700000000000. The
// background comes at 1700000000500 + 2000, which makes 2500 of available time for an advance of
// 2000.
TEST_F(AnalyticsInterfaceTest, TheBackgroundBeforeAnyActivationCountsFromEnabling) {
    AnaModel& model = AnaModel::getDefualtAnaModel();
    const int64_t avaBefore = model.appAvaTime();
    AnalyticsInterface::enableAnalytics("7", "gw");
    mClock.Advance(2000);
    host::PostAppNotification(AppNotification::kWillResignActive);
    Settle();
    // From the whole second of enabling: the half second cut off counts too.
    EXPECT_EQ(model.appAvaTime(), avaBefore + 2500);
}

TEST_F(AnalyticsInterfaceTest, FactSettersWriteTheirFallbackForAnEmptyValue) {
    AnaModel& model = AnaModel::getDefualtAnaModel();
    // The model is the process's: the facts set here are put back for the tests that follow.
    using Fact = std::pair<AnaModel::Text (AnaModel::*)() const, void (AnaModel::*)(AnaModel::Text)>;
    // Pairs each getter with its setter, so that one loop can save the facts and another can
    // restore them. The list includes facts that are changed only indirectly, such as appId, which
    // setBundleId() writes.
    const Fact facts[] = {
        {&AnaModel::qua, &AnaModel::setQua},           {&AnaModel::channel_id, &AnaModel::setChannel_id},
        {&AnaModel::reserved, &AnaModel::setReserved}, {&AnaModel::gatewayIP, &AnaModel::setGatewayIP},
        {&AnaModel::appId, &AnaModel::setAppId},       {&AnaModel::bundleId, &AnaModel::setBundleId}};
    std::vector<AnaModel::Text> before;
    for (const Fact& fact : facts) {
        before.push_back((model.*fact.first)());
    }
    // Despite its name this call writes the model's reserved fact, not its appId. The two values
    // set here are there to be kept when the empty ones follow.
    AnalyticsInterface::setAppId("kept");
    AnalyticsInterface::setGatewayIp("10.1.1.1");
    AnalyticsInterface::setUserId(nullptr);
    AnalyticsInterface::setChannelId("");
    AnalyticsInterface::setAppId("");
    AnalyticsInterface::setGatewayIp(nullptr);
    EXPECT_EQ(model.qua(), std::optional<std::string>("10000"));
    // The numeric form of the user follows the fallback text as well.
    EXPECT_EQ(model.getIntUin(), 10000);
    EXPECT_EQ(model.channel_id(), std::optional<std::string>("unknown"));
    EXPECT_EQ(model.reserved(), std::optional<std::string>("kept"));
    EXPECT_EQ(model.gatewayIP(), std::optional<std::string>("10.1.1.1"));
    AnalyticsInterface::setBundleId("org.example.game");
    // Setting the bundle id fills both facts, which is why both are saved and restored.
    EXPECT_EQ(model.appId(), std::optional<std::string>("org.example.game"));
    EXPECT_EQ(model.bundleId(), std::optional<std::string>("org.example.game"));

    // The checks above are non-fatal, so this restoring runs even when one of them fails; a fatal
    // one would leave the changed facts to the next tests.
    for (size_t i = 0; i < before.size(); ++i) {
        (model.*facts[i].second)(before[i]);
    }
}

} // namespace

} // namespace AnalyticsInterfaceTestCases
