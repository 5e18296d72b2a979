#pragma once

// The traffic recorder in a fresh home on the virtual clock, with days that follow UTC.

#include <gtest/gtest.h>

#include <condition_variable>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>

#include "AnaNetFlowRecorder.h"
#include "AnaTimerService.h"
#include "AnaWallClock.h"
#include "HostPaths.h"
#include "HostUserDefaults.h"
#include "TestSupport.h"
#include "anaNetFlowMonitor.h"

namespace netflowtest {

// 2026-12-14 10:00:00 on the injected calendar (UTC); its next midnight is 14 hours on.
constexpr int64_t kStartMs = 1797242400000;
constexpr int64_t kToMidnightMs = 14LL * 3600 * 1000;
constexpr const char* kToday = "2026-12-14";
constexpr const char* kMonth = "2026-12";

/// Days, months and midnights of UTC, whatever the machine's zone.
inline AnaNetFlowRecorder::Calendar UtcCalendar() {
    auto parts = [](int64_t nowMs) {
        const std::time_t seconds = static_cast<std::time_t>(nowMs / 1000);
        std::tm tm{};
        gmtime_r(&seconds, &tm);
        return tm;
    };
    auto format = [parts](int64_t nowMs, const char* pattern) {
        const std::tm tm = parts(nowMs);
        char text[32] = {};
        return std::string(text, std::strftime(text, sizeof text, pattern, &tm));
    };
    AnaNetFlowRecorder::Calendar calendar;
    calendar.dayText = [format](int64_t nowMs) { return format(nowMs, "%Y-%m-%d"); };
    calendar.monthText = [format](int64_t nowMs) { return format(nowMs, "%Y-%m"); };
    calendar.nextMidnightMs = [parts](int64_t nowMs) {
        std::tm tm = parts(nowMs);
        tm.tm_mday += 1;
        tm.tm_hour = tm.tm_min = tm.tm_sec = 0;
        return static_cast<int64_t>(timegm(&tm)) * 1000;
    };
    return calendar;
}

/// Every timer due by now on the shared timer thread has fired once this returns.
inline void SyncTimers() {
    auto state = std::make_shared<std::pair<std::mutex, std::condition_variable>>();
    auto done = std::make_shared<bool>(false);
    AnaTimerService::sharedInstance().scheduleTimer(0, false, [state, done] {
        std::lock_guard<std::mutex> lock(state->first);
        *done = true;
        state->second.notify_all();
    });
    std::unique_lock<std::mutex> lock(state->first);
    state->second.wait(lock, [&done] { return *done; });
}

/// One exchange as a network handler reports it, through the process's traffic monitor.
inline void Exchange(bool isWiFi, int64_t up, int64_t down, double reqTime = 0.0) {
    const std::shared_ptr<AnaCommunicationNetFlowDelegate> monitor = anaNetFlowMonitor();
    if (monitor) {
        monitor->onNetFlowHappened("http://gw/analytics", "FINISH", 3, isWiFi, up, down, reqTime);
    }
}

class NetFlowTest : public ::testing::Test {
protected:
    NetFlowTest() {
        host::SetHomeOverride(mHome.Path());
        host::ResetUserDefaultsForTesting();
        AnaWallClock::setStartForTesting(kStartMs);
        recorder().resetForTesting(UtcCalendar());
    }
    ~NetFlowTest() override {
        recorder().resetForTesting(AnaNetFlowRecorder::Calendar::local());
        AnaWallClock::setStartForTesting(-1);
        host::SetHomeOverride("");
        host::ResetUserDefaultsForTesting();
    }

    static AnaNetFlowRecorder& recorder() { return AnaNetFlowRecorder::sharedInstance(); }

    testsupport::VirtualClock mClock{1000000};
    testsupport::TempDir mHome;
};

} // namespace netflowtest
