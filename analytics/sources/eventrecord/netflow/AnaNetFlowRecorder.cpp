/*
 * Counts upload bytes, download bytes and exchanges per day and per month, apart for mobile and
 * Wi-Fi, and keeps them in the user defaults beside the day and month they belong to. Each
 * exchange loads the counters if needed, rolls over periods that have ended, adds its bytes,
 * saves, and is then passed on to the other notifier. When the day's mobile upload goes past the
 * limit, the overload is reported once and recording is held back until a timer fires at the next
 * local midnight. The mutex guards the counters and labels and is released before the notifier is
 * called.
 */
#include "AnaNetFlowRecorder.h"

#include <ctime>
#include <limits>
#include <optional>

#include "AnaStoredNumber.h"
#include "AnaWallClock.h"
#include "EventRecordHandler.h"
#include "HostUserDefaults.h"
#include "anaNetFlowMonitor.h"

namespace {

// The user-defaults keys of one Flow, so that reading, writing and removing share one routine for
// all four counter sets.
struct NetFlowKeyedFlow {
    const char* up;
    const char* down;
    const char* count;
};

constexpr NetFlowKeyedFlow kNetFlowDayMobileKeys = {AnaNetFlowRecorder::kDayUpKey, AnaNetFlowRecorder::kDayDownKey,
                                                    AnaNetFlowRecorder::kDayCountKey};
constexpr NetFlowKeyedFlow kNetFlowDayWiFiKeys = {AnaNetFlowRecorder::kDayWiFiUpKey,
                                                  AnaNetFlowRecorder::kDayWiFiDownKey,
                                                  AnaNetFlowRecorder::kDayWiFiCountKey};
constexpr NetFlowKeyedFlow kNetFlowMonthMobileKeys = {
    AnaNetFlowRecorder::kMonthUpKey, AnaNetFlowRecorder::kMonthDownKey, AnaNetFlowRecorder::kMonthCountKey};
constexpr NetFlowKeyedFlow kNetFlowMonthWiFiKeys = {AnaNetFlowRecorder::kMonthWiFiUpKey,
                                                    AnaNetFlowRecorder::kMonthWiFiDownKey,
                                                    AnaNetFlowRecorder::kMonthWiFiCountKey};

// Counters are stored as doubles (exact far beyond any real traffic). The file is outside input:
// a negative, non-numeric or absurd value reads as 0 or saturates.
int64_t NetFlowStoredCount(const char* key) {
    // A missing value counts as 0. For example, 1234.0 reads as 1234, -3 as 0 and 1e19 as the
    // largest int64.
    const double number = AnaStoredNumber(key).value_or(0.0);
    if (number <= 0.0) {
        return 0;
    }
    // 2^63 as a double; anything at or above it would overflow the conversion.
    constexpr double kLimit = 9223372036854775808.0;
    if (number >= kLimit) {
        return std::numeric_limits<int64_t>::max();
    }
    return static_cast<int64_t>(number);
}

void NetFlowReadFlow(AnaNetFlowRecorder::Flow& flow, const NetFlowKeyedFlow& keys) {
    flow.up = NetFlowStoredCount(keys.up);
    flow.down = NetFlowStoredCount(keys.down);
    flow.count = NetFlowStoredCount(keys.count);
}

// A counter of 0 is not written: after a roll-over its key is absent and reads back as 0.
void NetFlowWriteFlow(const AnaNetFlowRecorder::Flow& flow, const NetFlowKeyedFlow& keys) {
    const std::pair<const char*, int64_t> values[] = {{keys.up, flow.up}, {keys.down, flow.down},
                                                      {keys.count, flow.count}};
    for (const auto& [key, value] : values) {
        if (value > 0) {
            host::SetUserDefault(key, host::PlistValue::Real(static_cast<double>(value)));
        }
    }
}

// The period label goes together with its six counters. As zero counters are not written, an old
// counter left behind would otherwise be read as part of the new period.
void NetFlowRemoveKeys(const char* periodKey, const NetFlowKeyedFlow& mobile, const NetFlowKeyedFlow& wifi) {
    for (const char* key : {periodKey, mobile.up, mobile.down, mobile.count, wifi.up, wifi.down, wifi.count}) {
        host::RemoveUserDefault(key);
    }
}

int64_t NetFlowSaturatingAdd(int64_t total, int64_t amount) {
    // The room left is compared before adding, because signed overflow is undefined. With a total
    // 5 below the maximum and an amount of 10, the result is the maximum. The test for a positive
    // amount keeps the subtraction itself from overflowing.
    if (amount > 0 && total > std::numeric_limits<int64_t>::max() - amount) {
        return std::numeric_limits<int64_t>::max();
    }
    return total + amount;
}

void NetFlowAdd(AnaNetFlowRecorder::Flow& flow, int64_t up, int64_t down) {
    // A transport never measures a negative count; one that did must not lower the totals.
    flow.up = NetFlowSaturatingAdd(flow.up, std::max<int64_t>(up, 0));
    flow.down = NetFlowSaturatingAdd(flow.down, std::max<int64_t>(down, 0));
    flow.count = NetFlowSaturatingAdd(flow.count, 1);
}

std::tm NetFlowLocalTm(int64_t nowMs) {
    const std::time_t seconds = static_cast<std::time_t>(nowMs / 1000);
    std::tm parts{};
    localtime_r(&seconds, &parts);
    return parts;
}

std::string NetFlowFormat(const std::tm& parts, const char* format) {
    char text[32] = {};
    // strftime returns 0 when the text does not fit, which would give an empty string; the day and
    // month formats used here need far less than 32 characters.
    const size_t length = std::strftime(text, sizeof text, format, &parts);
    return std::string(text, length);
}

} // namespace

AnaNetFlowRecorder::Calendar AnaNetFlowRecorder::Calendar::local() {
    Calendar calendar;
    calendar.dayText = [](int64_t nowMs) { return NetFlowFormat(NetFlowLocalTm(nowMs), "%Y-%m-%d"); };
    calendar.monthText = [](int64_t nowMs) { return NetFlowFormat(NetFlowLocalTm(nowMs), "%Y-%m"); };
    calendar.nextMidnightMs = [](int64_t nowMs) {
        std::tm parts = NetFlowLocalTm(nowMs);
        // mktime normalises the fields, so day 32 of a 31-day month becomes the first of the next
        // month. Going through the calendar rather than adding 24 hours also stays right on days
        // of 23 or 25 hours.
        parts.tm_mday += 1;
        parts.tm_hour = 0;
        parts.tm_min = 0;
        parts.tm_sec = 0;
        // The zone decides whether that midnight is in summer time.
        parts.tm_isdst = -1;
        return static_cast<int64_t>(std::mktime(&parts)) * 1000;
    };
    return calendar;
}

AnaNetFlowRecorder& AnaNetFlowRecorder::sharedInstance() {
    // Never deleted, because the traffic monitor and the midnight timer both hold plain pointers
    // to it.
    static AnaNetFlowRecorder* const recorder = new AnaNetFlowRecorder();
    return *recorder;
}

AnaNetFlowRecorder::AnaNetFlowRecorder() : mCalendar(Calendar::local()) {}

bool AnaNetFlowRecorder::enable(bool enable) {
    {
        // The flag is set before the monitor changes, and onNetFlowHappened checks it again under
        // the lock, so an exchange that still arrives after disabling is not counted.
        std::lock_guard<std::mutex> lock(mMutex);
        mEnabled = enable;
    }
    // The monitor shares the never-destroyed recorder without owning it.
    setAnaNetFlowMonitor(enable ? std::shared_ptr<AnaCommunicationNetFlowDelegate>(
                                      this, [](AnaCommunicationNetFlowDelegate*) {})
                                : nullptr);
    return true;
}

bool AnaNetFlowRecorder::isEnabled() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mEnabled;
}

void AnaNetFlowRecorder::setOtherNotifier(std::shared_ptr<AnaCommunicationNetFlowDelegate> notifier) {
    std::lock_guard<std::mutex> lock(mMutex);
    mOtherNotifier = std::move(notifier);
}

bool AnaNetFlowRecorder::loadData() {
    bool overLimit = false;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        loadLocked(AnaWallClock::nowMs());
        // Only mobile upload counts towards the limit, and reaching it exactly is not yet over it.
        // The answer is carried out of the block because retainUntilMidnight() takes the mutex
        // itself.
        overLimit = mCounters.day.up > mMaxDayFlow;
    }
    if (overLimit) {
        // Blocked without an event: the event was reported when the day first went past.
        retainUntilMidnight();
    }
    return true;
}

// The caller holds the mutex. For each period, stored counters replace those in memory if their
// label is the current one. Otherwise memory is kept only if it already belongs to the current
// period, and stored leftovers are removed. With yesterday's label stored in the same month, the
// day starts at 0 while the month is read back.
void AnaNetFlowRecorder::loadLocked(int64_t nowMs) {
    mLoaded = true;
    // Ties a period's stored keys to the members they fill. The references point into this
    // recorder, so the loop below changes the real counters and labels.
    struct Period {
        const char* key;
        std::string text;
        std::string& current;
        Flow& mobile;
        Flow& wifi;
        const NetFlowKeyedFlow& mobileKeys;
        const NetFlowKeyedFlow& wifiKeys;
    };
    Period periods[] = {
        {kDayKey, mCalendar.dayText(nowMs), mDayStr, mCounters.day, mCounters.dayWiFi, kNetFlowDayMobileKeys,
         kNetFlowDayWiFiKeys},
        {kMonthKey, mCalendar.monthText(nowMs), mMonthStr, mCounters.month, mCounters.monthWiFi,
         kNetFlowMonthMobileKeys, kNetFlowMonthWiFiKeys},
    };
    for (Period& period : periods) {
        const std::optional<std::string> stored = host::UserDefaultString(period.key);
        if (stored && *stored == period.text) {
            NetFlowReadFlow(period.mobile, period.mobileKeys);
            NetFlowReadFlow(period.wifi, period.wifiKeys);
        } else {
            // What memory held belonged to another period, or to nothing stored.
            if (period.current != period.text) {
                period.mobile = Flow();
                period.wifi = Flow();
            }
            if (stored) {
                NetFlowRemoveKeys(period.key, period.mobileKeys, period.wifiKeys);
                host::SynchronizeUserDefaults();
            }
        }
        // The label must follow the counters in every case, since rollPeriodsLocked() clears
        // whatever carries a different one.
        period.current = period.text;
    }
}

// The caller holds the mutex and has loaded first: an empty label differs from any date and would
// wipe the stored counters. Day and month roll separately, so a new day within a month leaves the
// month's totals alone. The removals are not synchronised here; the save that follows does that.
void AnaNetFlowRecorder::rollPeriodsLocked(int64_t nowMs) {
    const std::string day = mCalendar.dayText(nowMs);
    if (mDayStr != day) {
        mCounters.day = Flow();
        mCounters.dayWiFi = Flow();
        NetFlowRemoveKeys(kDayKey, kNetFlowDayMobileKeys, kNetFlowDayWiFiKeys);
        mDayStr = day;
    }
    const std::string month = mCalendar.monthText(nowMs);
    if (mMonthStr != month) {
        mCounters.month = Flow();
        mCounters.monthWiFi = Flow();
        NetFlowRemoveKeys(kMonthKey, kNetFlowMonthMobileKeys, kNetFlowMonthWiFiKeys);
        mMonthStr = month;
    }
}

bool AnaNetFlowRecorder::persistData() {
    std::lock_guard<std::mutex> lock(mMutex);
    persistLocked();
    return true;
}

void AnaNetFlowRecorder::persistLocked() {
    // An empty label means nothing has been loaded yet, so there is no period to store counters
    // under.
    if (!mDayStr.empty()) {
        host::SetUserDefaultString(kDayKey, mDayStr);
        NetFlowWriteFlow(mCounters.day, kNetFlowDayMobileKeys);
        NetFlowWriteFlow(mCounters.dayWiFi, kNetFlowDayWiFiKeys);
    }
    if (!mMonthStr.empty()) {
        host::SetUserDefaultString(kMonthKey, mMonthStr);
        NetFlowWriteFlow(mCounters.month, kNetFlowMonthMobileKeys);
        NetFlowWriteFlow(mCounters.monthWiFi, kNetFlowMonthWiFiKeys);
    }
    host::SynchronizeUserDefaults();
}

void AnaNetFlowRecorder::onNetFlowHappened(const std::string& url, const std::string& status, int64_t elapse,
                                           bool isWiFi, int64_t upFlowBytes, int64_t downFlowBytes,
                                           double reqTime) {
    (void)elapse;
    // What the notifier needs is copied out under the lock, so it can be called later without it
    // and may call back into this recorder.
    std::shared_ptr<AnaCommunicationNetFlowDelegate> notifier;
    bool reportOverload = false;
    std::string day;
    Flow dayFlow;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (!mEnabled) {
            return;
        }
        const int64_t nowMs = AnaWallClock::nowMs();
        if (!mLoaded) {
            // An exchange that ends between enabling and loading must not roll today's stored
            // counters away as if they were another day's.
            loadLocked(nowMs);
        }
        rollPeriodsLocked(nowMs);
        NetFlowAdd(isWiFi ? mCounters.dayWiFi : mCounters.day, upFlowBytes, downFlowBytes);
        NetFlowAdd(isWiFi ? mCounters.monthWiFi : mCounters.month, upFlowBytes, downFlowBytes);
        persistLocked();
        notifier = mOtherNotifier;
        // Four conditions keep the report to one: the mobile total is over the limit, recording is
        // not already held back, and no other thread is between this decision and the block. With
        // a limit of 100 and 90 used, 10 more bytes report nothing, and the next byte does.
        if (notifier && !isWiFi && mCounters.day.up > mMaxDayFlow && !dayFlowRetained() && !mOverloadReporting) {
            mOverloadReporting = true;
            reportOverload = true;
            day = mDayStr;
            dayFlow = mCounters.day;
        }
    }
    if (!notifier) {
        return;
    }
    // The elapsed time is passed on as 0, whatever the caller measured.
    notifier->onNetFlowHappened(url, status, 0, isWiFi, upFlowBytes, downFlowBytes, reqTime);
    if (reportOverload) {
        // The limit's own event is recorded before the block, which would refuse it.
        notifier->onDayNetFlowOverload(day, dayFlow.count, dayFlow.up, dayFlow.down);
        retainUntilMidnight();
        std::lock_guard<std::mutex> lock(mMutex);
        // Cleared only after the block is in place. Cleared earlier, another exchange could find
        // neither flag set and report the same day again.
        mOverloadReporting = false;
    }
}

void AnaNetFlowRecorder::retainUntilMidnight() {
    int64_t delayMs = 0;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        const int64_t nowMs = AnaWallClock::nowMs();
        // At 23:00 on an ordinary day this gives 3,600,000 ms. The clamp at 0 covers a midnight
        // that is not ahead of the clock.
        delayMs = std::max<int64_t>(mCalendar.nextMidnightMs(nowMs) - nowMs, 0);
    }
    // The block is set before its timer is scheduled. The other way round, a timer with a very
    // short delay could clear the flag first and leave the block on with nothing to lift it.
    setDayFlowRetained(true);
    initResetDayFlowTimer(delayMs);
}

void AnaNetFlowRecorder::initResetDayFlowTimer(int64_t delayMs) {
    AnaTimerService& timers = AnaTimerService::sharedInstance();
    std::lock_guard<std::mutex> lock(mMutex);
    // At most one timer is kept, with id 0 for none. An older one is cancelled so that it cannot
    // lift the new block early.
    if (mResetTimer != 0) {
        timers.invalidate(mResetTimer);
    }
    mResetTimer = timers.scheduleTimer(delayMs, false, [this] { resetDayFlowSwitch(); });
}

void AnaNetFlowRecorder::resetDayFlowSwitch() {
    setDayFlowRetained(false);
}

// Zeroes the counters in memory but keeps the period labels and the stored values;
// cleanPersistData() is the counterpart for the store.
bool AnaNetFlowRecorder::clean() {
    std::lock_guard<std::mutex> lock(mMutex);
    mCounters = Counters();
    return true;
}

// Memory keeps its counters, so the next save writes them back unless clean() is called as well.
bool AnaNetFlowRecorder::cleanPersistData() {
    std::lock_guard<std::mutex> lock(mMutex);
    NetFlowRemoveKeys(kDayKey, kNetFlowDayMobileKeys, kNetFlowDayWiFiKeys);
    NetFlowRemoveKeys(kMonthKey, kNetFlowMonthMobileKeys, kNetFlowMonthWiFiKeys);
    host::SynchronizeUserDefaults();
    return true;
}

int64_t AnaNetFlowRecorder::maxDayFlow() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mMaxDayFlow;
}

// Only stores the number of bytes. It is compared at the next exchange or loadData(), and a block
// already in place is not lifted.
void AnaNetFlowRecorder::setMaxDayFlow(int64_t maxDayFlow) {
    std::lock_guard<std::mutex> lock(mMutex);
    mMaxDayFlow = maxDayFlow;
}

void AnaNetFlowRecorder::setDayFlowRetained(bool retained) {
    mDayFlowRetained.store(retained);
    // Recording reads its own copy, so that a report costs one atomic read and no call here.
    EventRecordHandler::getDefaultHandler().setDayFlowRetained(retained);
}

// Mobile upload of the current month only; downloads and Wi-Fi are left out, as they are in
// toDayFlow().
int64_t AnaNetFlowRecorder::totalFlow() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mCounters.month.up;
}

int64_t AnaNetFlowRecorder::toDayFlow() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mCounters.day.up;
}

AnaNetFlowRecorder::Counters AnaNetFlowRecorder::counters() const {
    // Copied as a whole under the lock, so the day and month figures belong to the same moment.
    std::lock_guard<std::mutex> lock(mMutex);
    return mCounters;
}

void AnaNetFlowRecorder::resetForTesting(Calendar calendar) {
    // Has to come before the lock, since enable() takes the same non-recursive mutex.
    enable(false);
    std::lock_guard<std::mutex> lock(mMutex);
    if (mResetTimer != 0) {
        AnaTimerService::sharedInstance().invalidate(mResetTimer);
        mResetTimer = 0;
    }
    mCalendar = std::move(calendar);
    // The next exchange loads from the user defaults again. Stored counters are not removed here,
    // so a test that needs an empty store also calls cleanPersistData().
    mLoaded = false;
    mDayStr.clear();
    mMonthStr.clear();
    mCounters = Counters();
    mMaxDayFlow = kDefaultMaxDayFlow;
    mOverloadReporting = false;
    mOtherNotifier.reset();
    mDayFlowRetained.store(false);
    EventRecordHandler::getDefaultHandler().setDayFlowRetained(false);
}
