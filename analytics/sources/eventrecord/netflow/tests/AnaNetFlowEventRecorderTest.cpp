/*
 * Checks how single exchanges, fed in through the traffic recorder, become traffic events in a
 * real SQLite store under a temporary home. The fixture wires both process-wide recorders together
 * and wraps the event hooks, so a test can compare what was asked for with what was stored.
 * Ordinary exchanges grow one stored row per network kind, while passing the daily limit takes a
 * separate route that hands one event straight to the upload hook. Since the recorders and the
 * database handler outlive each test, the fixture resets the event recorder and closes the
 * database when it ends.
 */
#include "AnaNetFlowEventRecorder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "../../../analytics/persist/tests/AnaPersistTestSupport.h"
#include "AnaError.h"
#include "AnaNetFlowTestSupport.h"
#include "AnaModuleStrategy.h"
#include "AnaLocalStrategy.h"
#include "AnaSqlitePersistHandler.h"
#include "Analytics.h"
#include "AnalyticsEventModule.h"
#include "AnalyticsOperationCenter.h"
#include "EventRecordHandler.h"

namespace AnaNetFlowEventRecorderTestCases {

namespace {

using namespace netflowtest;

// The arguments of one hook call. The hooks fill it with a braced list, so the field order has to
// stay that of the hook's parameters.
struct RecordedEvent {
    std::string name;
    bool isSucceed;
    int64_t elapse;
    int64_t size;
    EventParams params;
};

// The first exchange's request time: whole seconds count, the fraction does not.
constexpr double kFirstRequestSeconds = 1797242400.75;

// The order of the constructor matters: the database is opened at the new path and the hooks are
// in place before the event recorder is enabled, so the first exchange already meets both.
class AnaNetFlowEventRecorderTest : public NetFlowTest {
protected:
    AnaNetFlowEventRecorderTest() {
        host::CreateDirectories(mHome.Path() + "/Documents");
        AnaSqlitePersistHandler::getDefaultHandlerWithOutInitDB()->resetDBWithNewPath(mHome.Path() + "/Documents",
                                                                                     nullptr);
        events().resetForTesting();
        AnaNetFlowEventRecorder::EventHooks hooks = AnaNetFlowEventRecorder::EventHooks::standard();
        // Asked through the member at each call, so a test can switch the module off after the
        // fixture is set up. The hooks hold this fixture's pointer, and a call after its end would
        // touch dead members.
        hooks.moduleEnabled = [this] { return mModuleOn.load(); };
        // The standard function is copied into the capture before the assignment replaces it. The
        // wrapper can therefore note the arguments and still fill the record, which the checks on
        // stored rows need.
        hooks.fillRecord = [this, fill = hooks.fillRecord](NSEventRecord& record, const std::string& name,
                                                            bool isSucceed, int64_t elapse, int64_t size,
                                                            const EventParams& params) {
            mFilled.push_back({name, isSucceed, elapse, size, params});
            fill(record, name, isSucceed, elapse, size, params);
        };
        // Replaces the standard hook without calling it: the event is noted, reported as accepted
        // and goes no further.
        hooks.recordAndUpload = [this](const std::string& name, bool isSucceed, int64_t elapse, int64_t size,
                                       const EventParams& params) {
            mUploaded.push_back({name, isSucceed, elapse, size, params});
            return true;
        };
        events().setEventHooks(hooks);
        recorder().enable(true);
        recorder().loadData();
        events().enable(true);
    }
    ~AnaNetFlowEventRecorderTest() override {
        events().resetForTesting();
        AnaSqlitePersistHandler::getDefaultHandlerWithOutInitDB()->closeDB(nullptr);
    }

    static AnaNetFlowEventRecorder& events() { return AnaNetFlowEventRecorder::sharedInstance(); }

    // The stored traffic event of the kind; null when there is none.
    static std::shared_ptr<NSEventRecord> Stored(int32_t id) {
        // The cast gives null both for a missing row and for an object of another type, so callers
        // can test the result alone.
        AnaError error;
        return std::dynamic_pointer_cast<NSEventRecord>(
            AnaSqlitePersistHandler::getDefaultHandler()->getObjectById(id, &error));
    }

    std::atomic<bool> mModuleOn{true};
    std::vector<RecordedEvent> mFilled;
    std::vector<RecordedEvent> mUploaded;
};

// The package size follows the bytes down, 1000 + 2000 + 3000 = 6000, while the bytes up, 100 +
// 200 + 300 = 600, travel as a parameter. The start time stays that of the first exchange although
// the second comes 30 seconds later.
TEST_F(AnaNetFlowEventRecorderTest, ExchangesOfOneKindGrowOneStoredEventUntilItIsUploaded) {
    Exchange(false, 100, 1000, kFirstRequestSeconds);
    Exchange(false, 200, 2000, kFirstRequestSeconds + 30);
    Exchange(false, 300, 3000);
    Exchange(true, 5, 50);

    const std::shared_ptr<NSEventRecord> mobile = Stored(AnaNetFlowEventRecorder::kMobileEventId);
    ASSERT_TRUE(mobile);
    EXPECT_EQ(mobile->eventName(), AnaNetFlowEventRecorder::kMobileEventName);
    EXPECT_EQ(mobile->packageSize(), 6000);
    EXPECT_TRUE(mobile->isSuccess());
    EXPECT_EQ(mobile->elapse(), 0);
    const std::shared_ptr<NSEventRecord> wifi = Stored(AnaNetFlowEventRecorder::kWiFiEventId);
    ASSERT_TRUE(wifi);
    EXPECT_EQ(wifi->eventName(), AnaNetFlowEventRecorder::kWiFiEventName);
    EXPECT_EQ(wifi->packageSize(), 50);
    persisttest::RawDatabase db(mHome.Path() + "/Documents/.analytics.db");
    // Four exchanges leave two rows, one for each kind, because a later exchange replaces the row
    // under the same fixed id.
    EXPECT_EQ(db.Count("1 = 1"), 2);

    // The record is filled anew for each exchange, the Wi-Fi one included, so index 2 is the third
    // mobile exchange with the totals so far.
    ASSERT_EQ(mFilled.size(), 4u);
    const RecordedEvent& third = mFilled[2];
    EXPECT_EQ(third.size, 6000);
    const EventParams expected = {{"upconsumed", int64_t{600}},
                                  {"timescounted", int64_t{3}},
                                  {"starttime", int64_t{1797242400000}}};
    EXPECT_EQ(third.params, expected);
    // The parameters travel in the value text.
    for (const char* piece : {"upconsumed=600&", "timescounted=3&", "starttime=1797242400000&"}) {
        EXPECT_NE(mobile->eventValue().find(piece), std::string::npos) << piece << " in " << mobile->eventValue();
    }

    // The mixed upload takes it away: the next exchange starts a new one.
    ASSERT_TRUE(AnaSqlitePersistHandler::getDefaultHandler()->deleteObjectById(
        AnaNetFlowEventRecorder::kMobileEventId, nullptr));
    Exchange(false, 7, 70);
    // Nothing of the earlier 600 bytes or 3 exchanges is carried over, and the start time is taken
    // afresh.
    const EventParams restarted = {{"upconsumed", int64_t{7}},
                                   {"timescounted", int64_t{1}},
                                   {"starttime", kStartMs}};
    EXPECT_EQ(mFilled.back().params, restarted);
    EXPECT_EQ(Stored(AnaNetFlowEventRecorder::kMobileEventId)->packageSize(), 70);
}

// The limit is 2 * 1024 * 1024 = 2097152 bytes up. The first exchange stays below it, the second
// brings the day to 2100000 and reports, and the third finds the limit already reported. Here the
// event's size is the bytes up, unlike the stored traffic events.
TEST_F(AnaNetFlowEventRecorderTest, PassingTheDailyLimitRecordsOneEventThatGoesOutAtOnce) {
    Exchange(false, 2000000, 1000);
    Exchange(false, 100000, 500);
    Exchange(false, 100000, 500);

    ASSERT_EQ(mUploaded.size(), 1u);
    const RecordedEvent& event = mUploaded[0];
    EXPECT_EQ(event.name, AnaNetFlowEventRecorder::kDayLimitEventName);
    EXPECT_TRUE(event.isSucceed);
    EXPECT_EQ(event.elapse, 0);
    EXPECT_EQ(event.size, 2100000);
    const EventParams expected = {
        {"day", std::string(kToday)}, {"counts", int64_t{2}}, {"downConsumed", int64_t{1500}}};
    EXPECT_EQ(event.params, expected);
    EXPECT_TRUE(recorder().dayFlowRetained());
    // While the block stands, an ordinary user event is refused.
    EXPECT_FALSE(EventRecordHandler::getDefaultHandler().recordUserEvent("after", true, 0, 0, nullptr));
    mClock.Advance(kToMidnightMs);
    SyncTimers();
    EXPECT_FALSE(EventRecordHandler::getDefaultHandler().dayFlowRetained());
}

// After the reset the event recorder no longer listens, so the first exchange leaves no row.
// Switching the module on has to bring the listener back without a direct call to enable it.
TEST_F(AnaNetFlowEventRecorderTest, TheEventModuleSwitchedOnMakesItTheTrafficRecordersListener) {
    events().resetForTesting();
    Exchange(false, 1, 2);
    EXPECT_FALSE(Stored(AnaNetFlowEventRecorder::kMobileEventId));
    AnalyticsEventModule& module = AnalyticsEventModule::sharedInstance();
    Analytics::getDefualtAnalytics().localStrategy()->addModuleStrategy(
        std::make_shared<AnaModuleStrategy>(AnalyticsEventModule::kKey));
    Analytics::getDefualtAnalytics().enableAnlytics(Analytics::kWorkTypeWithoutNetwork, "7", "gw");
    module.setUserEnabled(true);
    module.checkAndEnable();
    EXPECT_TRUE(events().isEnabled());
    Exchange(false, 1, 2);
    EXPECT_TRUE(Stored(AnaNetFlowEventRecorder::kMobileEventId));
    // Operations queued by the start must have ended before the singletons they may use are reset.
    AnalyticsOperationCenter::sharedInstance().opQueue().waitUntilAllOperationsAreFinished();
    module.resetForTesting();
    Analytics::resetForTesting();
}

// The day reaches 2200000 bytes, past the limit of 2097152, so both the stored event and the limit
// event would be due. Neither hook is called, yet the counters go on.
TEST_F(AnaNetFlowEventRecorderTest, WithTheEventModuleOffOnlyTheCountersCount) {
    mModuleOn = false;
    Exchange(false, 2000000, 1000);
    Exchange(false, 200000, 1000);

    EXPECT_FALSE(Stored(AnaNetFlowEventRecorder::kMobileEventId));
    EXPECT_TRUE(mFilled.empty());
    EXPECT_TRUE(mUploaded.empty());
    EXPECT_EQ(recorder().toDayFlow(), 2200000);
}

// An unreadable row differs from a missing one: a missing row restarts the accumulation at the
// next exchange, whereas here the check fails and the count of 1 and the 100 bytes up survive.
TEST_F(AnaNetFlowEventRecorderTest, AStoredEventThatCannotBeReadLeavesTheAccumulationAsItWas) {
    Exchange(false, 100, 1000);
    persisttest::RawDatabase(mHome.Path() + "/Documents/.analytics.db")
        .SetBlob(AnaNetFlowEventRecorder::kMobileEventId, {0x01, 0x02, 0x03});
    EXPECT_FALSE(events().checkNetFlowEvent(false));
    EXPECT_EQ(events().accumulation(false).count, 1);
    EXPECT_EQ(events().accumulation(false).upFlow, 100);
}

} // namespace

} // namespace AnaNetFlowEventRecorderTestCases
