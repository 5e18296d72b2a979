/*
 * Checks the traffic counters, their copy in the user defaults and the daily limit, on a test
 * clock and a UTC calendar. A test usually stores what an earlier launch would have left, starts
 * the recorder, sends exchanges through it and then compares the counters, the stored keys and
 * what the listener heard. The recorder is a process-wide singleton, so cases that share one test
 * go through a relaunch to begin from empty defaults and zero counters. Moving the clock drives
 * both the change of day and the timer that lifts the block.
 */
#include "AnaNetFlowRecorder.h"

#include <gtest/gtest.h>

#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "AnaNetFlowTestSupport.h"
#include "AnaWallClock.h"
#include "AnalyticsInterface.h"
#include "HostUserDefaults.h"
#include "anaNetFlowMonitor.h"

namespace AnaNetFlowRecorderTestCases {

namespace {

using Flow = AnaNetFlowRecorder::Flow;
using namespace netflowtest;

// 2097152 bytes. The amounts of 2000000 and 100000 used below lie on either side of it: the first
// alone stays under, their sum is over.
constexpr int64_t kLimit = AnaNetFlowRecorder::kDefaultMaxDayFlow;

// One report of the daily limit, with the fields in the order of the callback's parameters, as the
// braced list relies on it.
struct Overload {
    std::string day;
    int64_t counts;
    int64_t up;
    int64_t down;
};

// The parts of a forwarded exchange that the tests compare; the address, status and request time
// are dropped.
struct Forwarded {
    int64_t elapse;
    bool isWiFi;
    int64_t up;
    int64_t down;
};

// Stands in for the event side. The callbacks lock because exchanges may end on several threads;
// the tests read the vectors without the lock, which holds only once those threads are joined.
class NetFlowListener : public AnaCommunicationNetFlowDelegate {
public:
    void onNetFlowHappened(const std::string&, const std::string&, int64_t elapse, bool isWiFi, int64_t up,
                           int64_t down, double) override {
        std::lock_guard<std::mutex> lock(mutex);
        forwarded.push_back({elapse, isWiFi, up, down});
    }
    void onDayNetFlowOverload(const std::string& day, int64_t counts, int64_t up, int64_t down) override {
        std::lock_guard<std::mutex> lock(mutex);
        // The limit's own event must not be refused by the block it causes.
        retainedWhileReported = AnaNetFlowRecorder::sharedInstance().dayFlowRetained();
        overloads.push_back({day, counts, up, down});
    }
    // Handlers report from their own threads.
    std::mutex mutex;
    std::vector<Forwarded> forwarded;
    std::vector<Overload> overloads;
    bool retainedWhileReported = false;
};

// Gives no value for a missing key, so a test can tell a counter that was not written from a
// stored 0.
std::optional<double> StoredNumber(const char* key) {
    const std::optional<host::PlistValue> value = host::UserDefaultValue(key);
    return value ? value->AsReal() : std::nullopt;
}

void Store(const char* key, double value) {
    host::SetUserDefault(key, host::PlistValue::Real(value));
}

// Index 0 is the period's text, followed by up, down and count for mobile and then the same three
// for Wi-Fi. The stored values are derived from the index, so reordering the list changes the
// expected counters.
const char* const kDayKeys[] = {
    AnaNetFlowRecorder::kDayKey,        AnaNetFlowRecorder::kDayUpKey,     AnaNetFlowRecorder::kDayDownKey,
    AnaNetFlowRecorder::kDayCountKey,   AnaNetFlowRecorder::kDayWiFiUpKey, AnaNetFlowRecorder::kDayWiFiDownKey,
    AnaNetFlowRecorder::kDayWiFiCountKey};
// Has to run parallel to the day's list, since one loop index fills both.
const char* const kMonthKeys[] = {
    AnaNetFlowRecorder::kMonthKey,      AnaNetFlowRecorder::kMonthUpKey,     AnaNetFlowRecorder::kMonthDownKey,
    AnaNetFlowRecorder::kMonthCountKey, AnaNetFlowRecorder::kMonthWiFiUpKey, AnaNetFlowRecorder::kMonthWiFiDownKey,
    AnaNetFlowRecorder::kMonthWiFiCountKey};

// Stores a day and a month with every counter set, as an earlier launch leaves them.
void StorePeriods(const std::string& day, const std::string& month) {
    host::SetUserDefaultString(AnaNetFlowRecorder::kDayKey, day);
    host::SetUserDefaultString(AnaNetFlowRecorder::kMonthKey, month);
    // Starts at 1 to leave the period text alone. The day becomes 10, 20, 30 for mobile and 40,
    // 50, 60 for Wi-Fi, the month 1000 to 6000 in the same order, so a mix-up of two keys shows as
    // a wrong number.
    for (size_t i = 1; i < 7; ++i) {
        Store(kDayKeys[i], 10.0 * static_cast<double>(i));
        Store(kMonthKeys[i], 1000.0 * static_cast<double>(i));
    }
}

class AnaNetFlowRecorderTest : public NetFlowTest {
protected:
    AnaNetFlowRecorderTest() { mListener = std::make_shared<NetFlowListener>(); }

    // As the engine starts it, with the event side listening.
    void Start() {
        // The listener is attached after the load, so what it hears stems from the exchanges that
        // follow.
        recorder().enable(true);
        recorder().loadData();
        recorder().setOtherNotifier(mListener);
    }

    // Back to a new launch over an empty home.
    void Relaunch() {
        // Clears the defaults and moves to a home with a new number, so nothing written by the
        // previous case can be loaded. The fresh listener also starts with empty lists, which the
        // counts per case depend on.
        host::ResetUserDefaultsForTesting();
        host::SetHomeOverride(mHome.Path() + "/" + std::to_string(++mLaunches));
        recorder().resetForTesting(UtcCalendar());
        mListener = std::make_shared<NetFlowListener>();
    }

    std::shared_ptr<NetFlowListener> mListener;
    int mLaunches = 0;
};

// The stored day is yesterday's while the stored month is the current one. The day therefore
// starts from 0 and the exchange is all it holds, whereas the month's 1000, 2000 and 3000 each
// grow by it. The month's Wi-Fi counters stay as stored.
TEST_F(AnaNetFlowRecorderTest, ADaysFirstMobileExchangeStartsTheDayAndAddsToTheMonth) {
    StorePeriods("2026-12-13", kMonth);
    Start();
    Exchange(false, 100, 1000);

    const AnaNetFlowRecorder::Counters counters = recorder().counters();
    EXPECT_EQ(counters.day, (Flow{100, 1000, 1}));
    EXPECT_EQ(counters.dayWiFi, (Flow{0, 0, 0}));
    EXPECT_EQ(counters.month, (Flow{1000 + 100, 2000 + 1000, 3000 + 1}));
    EXPECT_EQ(counters.monthWiFi, (Flow{4000, 5000, 6000}));
    EXPECT_EQ(host::UserDefaultString(AnaNetFlowRecorder::kDayKey), kToday);
    EXPECT_EQ(StoredNumber(AnaNetFlowRecorder::kDayUpKey), 100.0);
    EXPECT_EQ(StoredNumber(AnaNetFlowRecorder::kDayDownKey), 1000.0);
    EXPECT_EQ(StoredNumber(AnaNetFlowRecorder::kDayCountKey), 1.0);
    // The earlier day had left 40 under this key, so its absence also shows that the old day's
    // keys were removed rather than overwritten.
    EXPECT_FALSE(StoredNumber(AnaNetFlowRecorder::kDayWiFiUpKey)); // 0 is not written
    EXPECT_EQ(StoredNumber(AnaNetFlowRecorder::kMonthUpKey), 1100.0);
    // Handed on unchanged but for the elapsed time.
    ASSERT_EQ(mListener->forwarded.size(), 1u);
    EXPECT_EQ(mListener->forwarded[0].elapse, 0);
    EXPECT_FALSE(mListener->forwarded[0].isWiFi);
    EXPECT_EQ(mListener->forwarded[0].up, 100);
    EXPECT_EQ(mListener->forwarded[0].down, 1000);
}

// Day and month are judged apart: a day that has passed goes while its month stays, and a stored
// date in November loses both.
TEST_F(AnaNetFlowRecorderTest, ALaunchKeepsOnlyTheStoredPeriodsThatAreStillCurrent) {
    struct Case {
        const char* storedDay;
        const char* storedMonth;
        bool dayKept;
        bool monthKept;
    };
    const Case cases[] = {
        {kToday, kMonth, true, true},
        {"2026-12-13", kMonth, false, true},
        {"2026-11-30", "2026-11", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storedDay);
        Relaunch();
        StorePeriods(c.storedDay, c.storedMonth);
        Start();
        for (const char* key : kDayKeys) {
            // The period text is among the keys checked, so a dropped period leaves neither its
            // counters nor its date behind.
            EXPECT_EQ(host::UserDefaultValue(key).has_value(), c.dayKept) << key;
        }
        for (const char* key : kMonthKeys) {
            EXPECT_EQ(host::UserDefaultValue(key).has_value(), c.monthKept) << key;
        }
        const AnaNetFlowRecorder::Counters counters = recorder().counters();
        EXPECT_EQ(counters.day, c.dayKept ? (Flow{10, 20, 30}) : Flow{});
        EXPECT_EQ(counters.dayWiFi, c.dayKept ? (Flow{40, 50, 60}) : Flow{});
        EXPECT_EQ(counters.month, c.monthKept ? (Flow{1000, 2000, 3000}) : Flow{});
    }
}

// The comparison is strict: 2100000 passes 2097152 and blocks, a sum of exactly the limit does
// not, and Wi-Fi bytes do not count towards it however many there are.
TEST_F(AnaNetFlowRecorderTest, OnlyMobileTrafficPastTheDailyLimitBlocksRecordingOnceUntilMidnight) {
    struct Exchanged {
        bool isWiFi;
        int64_t up;
    };
    struct Case {
        const char* name;
        std::vector<Exchanged> exchanges;
        bool blocked;
    };
    const Case cases[] = {
        {"past the limit", {{false, 2000000}, {false, 100000}}, true},
        {"equal to the limit", {{false, kLimit - 100}, {false, 100}}, false},
        {"Wi-Fi", {{true, 2000000}, {true, 100000}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Relaunch();
        Start();
        for (const Exchanged& exchange : c.exchanges) {
            // Each exchange brings 7 bytes down, hence the 14 in the report after two of them.
            Exchange(exchange.isWiFi, exchange.up, 7);
        }
        EXPECT_EQ(recorder().dayFlowRetained(), c.blocked);
        if (!c.blocked) {
            EXPECT_TRUE(mListener->overloads.empty());
            continue;
        }
        ASSERT_EQ(mListener->overloads.size(), 1u);
        const Overload& overload = mListener->overloads[0];
        EXPECT_EQ(overload.day, kToday);
        EXPECT_EQ(overload.counts, 2);
        EXPECT_EQ(overload.up, 2100000);
        EXPECT_EQ(overload.down, 14);
        EXPECT_FALSE(mListener->retainedWhileReported);

        // The day is still over the limit with this exchange, but the block already stands and no
        // second report may follow.
        Exchange(false, 100, 7);
        EXPECT_EQ(mListener->overloads.size(), 1u) << "one event a day";
        // One minute before midnight the block must still hold; the last minute then lifts it. The
        // timer acts on its own thread, so each check waits for SyncTimers after the clock has
        // moved.
        mClock.Advance(kToMidnightMs - 60000);
        SyncTimers();
        EXPECT_TRUE(recorder().dayFlowRetained());
        mClock.Advance(60000);
        SyncTimers();
        EXPECT_FALSE(recorder().dayFlowRetained());
    }
}

// The stored 2100000 bytes are already over the limit, so the load itself sets the block. The next
// exchange raises the day to 2100100 without a report, because a standing block means that the
// limit has been dealt with.
TEST_F(AnaNetFlowRecorderTest, ALaunchAlreadyPastTheLimitStartsBlockedWithoutAnEvent) {
    host::SetUserDefaultString(AnaNetFlowRecorder::kDayKey, kToday);
    Store(AnaNetFlowRecorder::kDayUpKey, 2100000.0);
    Start();
    EXPECT_TRUE(recorder().dayFlowRetained());
    Exchange(false, 100, 1000);
    EXPECT_TRUE(mListener->overloads.empty());
    mClock.Advance(kToMidnightMs);
    SyncTimers();
    EXPECT_FALSE(recorder().dayFlowRetained());
}

// The third exchange is the first to fall on the new day. The day then holds just that one, while
// the month's Wi-Fi counters add up over both days: 50 + 1 up, 500 + 2 down, 2 exchanges.
TEST_F(AnaNetFlowRecorderTest, ANewDayWhileRunningDropsTheDayKeysAndKeepsTheMonths) {
    Start();
    Exchange(false, 100, 1000);
    Exchange(true, 50, 500);
    mClock.Advance(kToMidnightMs);
    Exchange(true, 1, 2);

    const AnaNetFlowRecorder::Counters counters = recorder().counters();
    EXPECT_EQ(counters.day, Flow{});
    EXPECT_EQ(counters.dayWiFi, (Flow{1, 2, 1}));
    EXPECT_EQ(counters.month, (Flow{100, 1000, 1}));
    EXPECT_EQ(counters.monthWiFi, (Flow{51, 502, 2}));
    EXPECT_EQ(host::UserDefaultString(AnaNetFlowRecorder::kDayKey), "2026-12-15");
    // The old day's 100 is removed with its key, and the new day's mobile count of 0 is not
    // written, so the key stays absent.
    EXPECT_FALSE(host::UserDefaultValue(AnaNetFlowRecorder::kDayUpKey).has_value());
    EXPECT_EQ(StoredNumber(AnaNetFlowRecorder::kMonthUpKey), 100.0);
}

// The start value is 2147483647 - 9 = 2147483638, and 100 more bytes give 2147483738, just past
// the 32-bit range. The recorder keeps the full sum, while the host's getters stop at 2147483647
// instead of turning negative.
TEST_F(AnaNetFlowRecorderTest, ADayPastTwoGibibytesCountsOnAndTheHostsGettersSaturate) {
    const double nearWrap = static_cast<double>(std::numeric_limits<int32_t>::max()) - 9;
    host::SetUserDefaultString(AnaNetFlowRecorder::kDayKey, kToday);
    host::SetUserDefaultString(AnaNetFlowRecorder::kMonthKey, kMonth);
    Store(AnaNetFlowRecorder::kDayUpKey, nearWrap);
    Store(AnaNetFlowRecorder::kMonthUpKey, nearWrap);
    Start();
    // The loaded day is far over the limit, which blocks event recording but not the counting.
    Exchange(false, 100, 1000);

    const int64_t expected = static_cast<int64_t>(nearWrap) + 100;
    EXPECT_EQ(recorder().toDayFlow(), expected);
    EXPECT_EQ(recorder().totalFlow(), expected);
    // Counters are stored as doubles, which hold whole numbers of this size exactly, so comparing
    // for equality is sound.
    EXPECT_EQ(StoredNumber(AnaNetFlowRecorder::kDayUpKey), static_cast<double>(expected));
    EXPECT_EQ(AnalyticsInterface::getToDayUsedNetFlow(), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(AnalyticsInterface::getCurrentMonthTotalNetFlow(), std::numeric_limits<int32_t>::max());
    // Read back whole by the next launch.
    recorder().resetForTesting(UtcCalendar());
    Start();
    EXPECT_EQ(recorder().toDayFlow(), expected);
}

// The exchange comes without a call to loadData, yet 1, 2 and 1 are added to the stored 10, 20 and
// 30. Starting from 0 instead would overwrite the day's totals with this one exchange at the next
// write.
TEST_F(AnaNetFlowRecorderTest, AnExchangeBeforeTheLoadAddsToTheStoredDay) {
    StorePeriods(kToday, kMonth);
    recorder().enable(true);
    Exchange(false, 1, 2);
    EXPECT_EQ(recorder().counters().day, (Flow{11, 22, 31}));
}

TEST_F(AnaNetFlowRecorderTest, DisabledItNeitherCountsNorForwardsAndCleaningForgetsEverything) {
    Start();
    recorder().enable(false);
    EXPECT_EQ(anaNetFlowMonitor(), nullptr);
    // Called on the recorder itself, since no monitor is left to pass an exchange on. The recorder
    // has to refuse it on its own account.
    recorder().onNetFlowHappened("u", "FINISH", 1, false, 100, 1000, 0.0);
    EXPECT_EQ(recorder().counters().day, Flow{});
    EXPECT_TRUE(mListener->forwarded.empty());

    recorder().enable(true);
    Exchange(false, 100, 1000);
    EXPECT_EQ(AnalyticsInterface::getToDayUsedNetFlow(), 100);
    // The exchange before has filled both the memory and the defaults, so this has to clear the
    // two together; counters left in memory would come back with the next write.
    EXPECT_TRUE(AnalyticsInterface::cleanNetFlowData());
    EXPECT_EQ(recorder().counters().month, Flow{});
    for (const char* key : kDayKeys) {
        EXPECT_FALSE(host::UserDefaultValue(key).has_value()) << key;
    }
    for (const char* key : kMonthKeys) {
        EXPECT_FALSE(host::UserDefaultValue(key).has_value()) << key;
    }
}

// Eight threads with four exchanges of 100000 bytes give 3200000 bytes up and 32 * 10 = 320 down.
// The 21st exchange to be counted, at 2100000, is the first over the limit; the eleven after it
// may overlap its report and must stay silent. All 32 are still forwarded.
TEST_F(AnaNetFlowRecorderTest, ExchangesEndingTogetherPastTheLimitReportItOnce) {
    Start();
    std::vector<std::thread> handlers;
    for (int i = 0; i < 8; ++i) {
        handlers.emplace_back([] {
            for (int j = 0; j < 4; ++j) {
                Exchange(false, 100000, 10);
            }
        });
    }
    // The joins come before the checks, so the listener's vectors are no longer being written when
    // they are read.
    for (std::thread& handler : handlers) {
        handler.join();
    }
    EXPECT_EQ(recorder().counters().day, (Flow{3200000, 320, 32}));
    EXPECT_EQ(mListener->forwarded.size(), 32u);
    EXPECT_EQ(mListener->overloads.size(), 1u);
    EXPECT_TRUE(recorder().dayFlowRetained());
}

// The new limit is set after the start and needs no reload. Exactly 1000 bytes leave recording
// open, and the single byte that makes 1001 blocks it with one report.
TEST_F(AnaNetFlowRecorderTest, TheHostsLimitAppliesToTheNextExchange) {
    Start();
    EXPECT_TRUE(AnalyticsInterface::setDayMaxUpFlow(1000));
    Exchange(false, 1000, 0);
    EXPECT_FALSE(recorder().dayFlowRetained());
    Exchange(false, 1, 0);
    EXPECT_TRUE(recorder().dayFlowRetained());
    EXPECT_EQ(mListener->overloads.size(), 1u);
}

} // namespace

} // namespace AnaNetFlowRecorderTestCases
