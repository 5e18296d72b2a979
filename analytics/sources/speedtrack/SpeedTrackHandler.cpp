#include "SpeedTrackHandler.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "AnaError.h"
#include "AnaLocalDataRecordInterface.h"
#include "AnaModel.h"
#include "AnaNetworkUtil.h"
#include "AnaSqlitePersistHandler.h"
#include "AnaStoredNumber.h"
#include "AnaWallClock.h"
#include "AnalyticsEventModule.h"
#include "AnalyticsSpeedModule.h"
#include "EventRecordHandler.h"
#include "HostUserDefaults.h"
#include "NSDomainMonitor.h"
#include "NSDomainSource.h"
#include "NSHostMonitor.h"
#include "NSHostSource.h"
#include "NSIPMonitor.h"
#include "NSIPSource.h"
#include "NSSpeedMonitorSource.h"
#include "UrlSpeedTracker.h"
#include "anaNetFlowMonitor.h"
#include "r3aLog.h"

namespace {

std::vector<std::string> SpeedSplit(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) {
            return parts;
        }
        start = at + 1;
    }
}

// The leading decimal number of a text, as a port is read from it: spaces skipped, an optional
// sign, digits up to the first other character; none gives 0, and a number past 32 bits saturates.
int32_t SpeedLeadingInteger(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > INT32_MAX) {
            return negative ? INT32_MIN : INT32_MAX;
        }
    }
    return static_cast<int32_t>(negative ? -value : value);
}

int SpeedHexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// "%XX" escapes replaced by their bytes; a "%" not followed by two hex digits stays as it is.
std::string SpeedPercentDecode(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = SpeedHexDigit(text[i + 1]);
            const int low = SpeedHexDigit(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

// The port of a host's entry: above 0, else logged and refused.
bool SpeedPortUsable(int32_t port, const std::string& entry) {
    if (port <= 0) {
        r3aLog("ERROR: parameter is not valid,port must > 0 but is %d %s", port, entry.c_str());
        return false;
    }
    return true;
}

void SpeedReportTraffic(const std::string& name, int32_t netFlowUsed, int64_t elapse, int32_t upFlow,
                        int32_t downFlow, double t) {
    if (netFlowUsed <= 0) {
        return;
    }
    const std::shared_ptr<AnaCommunicationNetFlowDelegate> monitor = anaNetFlowMonitor();
    if (monitor) {
        monitor->onNetFlowHappened(name, "OK", static_cast<int32_t>(elapse), AnaNetworkUtil::activeWLAN(),
                                   upFlow, downFlow, t);
    }
}

// The event of a host's test, while the event module is on.
void SpeedReportEvent(const char* name, int32_t resultCode, int64_t elapse, int32_t netFlowUsed,
                      const EventParams& params) {
    if (!AnalyticsEventModule::sharedInstance().isEnabled()) {
        return;
    }
    EventRecordHandler::getDefaultHandler().recordUserEventAndUpload(
        name, resultCode == 0, static_cast<int32_t>(elapse), netFlowUsed, &params);
}

// Probes a run's list in order while fewer than the run's bound of targets were attempted
// (attempted counts across the lists); every result is finished, stored and told to the traffic
// monitor under the target's name, a probe's error logged after errorLog. False once the bound
// ended the run.
template <class Source, class Probe, class Name>
bool SpeedRunList(const std::optional<std::vector<std::shared_ptr<Source>>>& list, int32_t& attempted,
                  const char* errorLog, Probe probe, Name name) {
    for (const std::shared_ptr<Source>& target : list.value_or(std::vector<std::shared_ptr<Source>>())) {
        if (attempted++ >= SpeedTrackHandler::kMaxTargetsPerRun) {
            return false;
        }
        const double t = SpeedTrackHandler::testTime();
        AnaError error;
        const auto record = target ? probe(target, &error) : nullptr;
        if (!error.description.empty()) {
            r3aLog("%s%s", errorLog, error.description.c_str());
        }
        if (record) {
            SpeedTrackHandler::finishAndSaveRecord(record, t);
            SpeedReportTraffic(name(*target), record->netFlowUsed(), record->getTestElapse(),
                               record->upFlow(), record->downFlow(), t);
        }
    }
    return true;
}

// One entry of the host's tests: the probe's error and a missing result are logged under the
// kind's name; a result is finished and stored.
template <class Record, class Probe>
std::shared_ptr<Record> SpeedTestEntry(const std::string& entry, const char* kind, Probe probe) {
    const double t = SpeedTrackHandler::testTime();
    AnaError error;
    const std::shared_ptr<Record> record = probe(&error);
    if (!error.description.empty()) {
        r3aLog("ERROR: got an error when test %s %s -- %s", kind, entry.c_str(), error.description.c_str());
    }
    if (!record) {
        r3aLog("ERROR: pfailed got %sspeed test result for %s", kind, entry.c_str());
        return nullptr;
    }
    SpeedTrackHandler::finishAndSaveRecord(record, t);
    return record;
}

} // namespace

SpeedTrackHandler& SpeedTrackHandler::getDefaultHandler() {
    // Never destroyed: queued runs and the midnight timer may reach it until the process ends.
    static SpeedTrackHandler* const handler = new SpeedTrackHandler();
    return *handler;
}

SpeedTrackHandler::SpeedTrackHandler()
    : mCalendar(AnaNetFlowRecorder::Calendar::local()), mTracker(&UrlSpeedTracker::sharedInstance()) {}

AnalyticsNetSpeedTest* SpeedTrackHandler::tracker() const {
    std::lock_guard<std::mutex> lock(mStateMutex);
    return mTracker;
}

bool SpeedTrackHandler::speedTrackCheck() {
    if (!AnalyticsSpeedModule::sharedInstance().isEnabled()) {
        return false;
    }
    if (!AnaNetworkUtil::networkAvaliable()) {
        r3aLog("ERROR: speed track check:net work not avaliable");
        return false;
    }
    const std::shared_ptr<NSSpeedMonitorSource> source = speedsource();
    if (!source || !source->ipList() || !source->domainList() ||
        (source->ipList()->empty() && source->domainList()->empty())) {
        r3aLog("ERROR: no speed source");
        return false;
    }
    bool load = false;
    {
        std::lock_guard<std::mutex> lock(mStateMutex);
        load = !mLoaded;
        mLoaded = true;
    }
    if (load) {
        loadSpeedCountData();
    }
    const int32_t max = maxDaySpeedTrackCount();
    return max == kNoLimit || daySpeedTrackcount() < max;
}

void SpeedTrackHandler::startSpeedTest() {
    std::lock_guard<std::mutex> run(mRunMutex);
    AnalyticsNetSpeedTest* const prober = tracker();
    if (prober == nullptr) {
        r3aLog("ERROR: speed test tracker not set");
        return;
    }
    // Retained for the run: a set that arrives meanwhile takes effect from the next run.
    const std::shared_ptr<NSSpeedMonitorSource> source = speedsource();
    if (!source) {
        r3aLog("ERROR: testSrc is nil");
        return;
    }
    if (!AnaNetworkUtil::networkAvaliable()) {
        r3aLog("ERROR: speed track check:net work not avaliable");
        return;
    }
    const int32_t max = maxDaySpeedTrackCount();
    if (max != kNoLimit) {
        const int64_t nowMs = AnaWallClock::nowMs();
        int32_t count = 0;
        AnaNetFlowRecorder::Calendar calendar;
        {
            std::lock_guard<std::mutex> lock(mStateMutex);
            calendar = mCalendar;
            const std::string today = mCalendar.dayText(nowMs);
            if (today == mDayStr) {
                count = mDaySpeedTrackcount.fetch_add(1) + 1;
            } else {
                mDayStr = today;
                mDaySpeedTrackcount.store(1);
                count = 1;
            }
        }
        persistSpeedCountData();
        if (count >= max) {
            initResetDaySpeedTrackTimer(calendar.nextMidnightMs(nowMs) - nowMs);
        }
    }

    // One bound over the three lists: IP targets first, then domain, then host targets.
    int32_t attempted = 0;
    const bool ipsDone = SpeedRunList(
        source->ipList(), attempted, "ERROR: SPEED_ERR: error test ip ",
        [prober](const std::shared_ptr<NSIPSource>& target, AnaError* error) {
            return prober->testIPConnection(target, error);
        },
        [](const NSIPSource& target) {
            return target.ip().value_or("") + ":" + std::to_string(target.port());
        });
    if (!ipsDone) {
        return;
    }
    const bool domainsDone = SpeedRunList(
        source->domainList(), attempted, "ERROR: SPEED_ERR:error test domain ",
        [prober](const std::shared_ptr<NSDomainSource>& target, AnaError* error) {
            return prober->testDomainConnection(target, error);
        },
        [](const NSDomainSource& target) { return target.url().value_or(""); });
    if (!domainsDone) {
        return;
    }
    SpeedRunList(
        source->hostList(), attempted, "ERROR: SPEED_ERR:error test host ",
        [prober](const std::shared_ptr<NSHostSource>& target, AnaError* error) {
            return prober->testHostConnection(target, error);
        },
        [](const NSHostSource& target) { return target.url().value_or(""); });
}

bool SpeedTrackHandler::testSpeedIp(const std::vector<std::string>& entries) {
    if (entries.empty()) {
        r3aLog("ERROR: No ipList");
        return false;
    }
    AnalyticsNetSpeedTest* const prober = tracker();
    for (const std::string& entry : entries) {
        const std::vector<std::string> parts = SpeedSplit(entry, ':');
        if (parts.size() != 2) {
            r3aLog("ERROR: parameter is not valid,shoudl be ip:port but is %s", entry.c_str());
            continue;
        }
        const int32_t port = SpeedLeadingInteger(parts[1]);
        if (!SpeedPortUsable(port, entry) || prober == nullptr) {
            continue;
        }
        auto source = std::make_shared<NSIPSource>();
        source->setIp(parts[0]);
        source->setPort(port);
        const std::shared_ptr<NSIPMonitor> record = SpeedTestEntry<NSIPMonitor>(
            entry, "ip", [&](AnaError* error) { return prober->testIPConnection(source, error); });
        if (record) {
            SpeedReportEvent(kIpSpeedEvent, record->resultCode(), record->getTestElapse(),
                             record->netFlowUsed(), record->createSpeedIpEventParams());
        }
    }
    return true;
}

bool SpeedTrackHandler::testSpeedDomain(const std::vector<std::string>& entries) {
    if (entries.empty()) {
        r3aLog("ERROR: No domainList");
        return false;
    }
    AnalyticsNetSpeedTest* const prober = tracker();
    for (const std::string& entry : entries) {
        if (prober == nullptr) {
            continue;
        }
        auto source = std::make_shared<NSDomainSource>();
        source->setUrl(entry);
        const std::shared_ptr<NSDomainMonitor> record = SpeedTestEntry<NSDomainMonitor>(
            entry, "domain", [&](AnaError* error) { return prober->testDomainConnection(source, error); });
        if (record) {
            SpeedReportEvent(kDomainSpeedEvent, record->resultCode(), record->getTestElapse(),
                             record->netFlowUsed(), record->createSpeedDomainEventParams());
        }
    }
    return true;
}

bool SpeedTrackHandler::testSpeedHost(const std::vector<std::string>& entries) {
    if (entries.empty()) {
        r3aLog("ERROR: No hostList");
        return false;
    }
    AnalyticsNetSpeedTest* const prober = tracker();
    for (const std::string& entry : entries) {
        const std::vector<std::string> parts = SpeedSplit(entry, ';');
        if (parts.size() != 4) {
            r3aLog("ERROR: parameter is not valid,shoudl be host:ip:port:url but is %s", entry.c_str());
            continue;
        }
        const int32_t port = SpeedLeadingInteger(parts[2]);
        if (!SpeedPortUsable(port, entry) || prober == nullptr) {
            continue;
        }
        auto source = std::make_shared<NSHostSource>();
        source->setHost(SpeedPercentDecode(parts[0]));
        source->setIp(parts[1]);
        source->setPort(port);
        source->setUrl(SpeedPercentDecode(parts[3]));
        const std::shared_ptr<NSHostMonitor> record = SpeedTestEntry<NSHostMonitor>(
            entry, "host", [&](AnaError* error) { return prober->testHostConnection(source, error); });
        if (record) {
            SpeedReportEvent(kHostSpeedEvent, record->resultCode(), record->getTestElapse(),
                             record->netFlowUsed(), record->createHostIpEventParams());
        }
    }
    return true;
}

bool SpeedTrackHandler::loadSpeedCountData() {
    std::lock_guard<std::mutex> lock(mStateMutex);
    mDayStr = mCalendar.dayText(AnaWallClock::nowMs());
    const std::optional<std::string> stored = host::UserDefaultString(kCountDayKey);
    if (!stored) {
        return true;
    }
    if (*stored == mDayStr) {
        // The file is outside input: a count that is not a number, negative or absurd is bounded.
        const double value = AnaStoredNumber(kCountValKey).value_or(0.0);
        const double bounded = std::isnan(value) ? 0.0 : std::min(std::max(value, 0.0), double(INT32_MAX));
        mDaySpeedTrackcount.store(static_cast<int32_t>(bounded));
        return true;
    }
    host::RemoveUserDefault(kCountDayKey);
    host::RemoveUserDefault(kCountValKey);
    host::SynchronizeUserDefaults();
    return true;
}

bool SpeedTrackHandler::persistSpeedCountData() {
    std::lock_guard<std::mutex> lock(mStateMutex);
    if (!mDayStr.empty()) {
        host::SetUserDefaultString(kCountDayKey, mDayStr);
        const int32_t count = mDaySpeedTrackcount.load();
        if (count > 0) {
            host::SetUserDefault(kCountValKey, host::PlistValue::Real(static_cast<double>(count)));
        }
    }
    host::SynchronizeUserDefaults();
    return true;
}

void SpeedTrackHandler::initResetDaySpeedTrackTimer(int64_t delayMs) {
    std::lock_guard<std::mutex> lock(mStateMutex);
    AnaTimerService& timers = AnaTimerService::sharedInstance();
    if (mResetTimer != 0) {
        timers.invalidate(mResetTimer);
    }
    mResetTimer = timers.scheduleTimer(std::max<int64_t>(delayMs, 0), false, [] {
        SpeedTrackHandler::getDefaultHandler().resetDaySpeedTrackSwitch();
    });
}

void SpeedTrackHandler::resetDaySpeedTrackSwitch() {
    mDaySpeedTrackcount.store(0);
}

std::shared_ptr<NSSpeedMonitorSource> SpeedTrackHandler::speedsource() const {
    std::lock_guard<std::mutex> lock(mStateMutex);
    return mSpeedsource;
}

void SpeedTrackHandler::setSpeedsource(std::shared_ptr<NSSpeedMonitorSource> speedsource) {
    std::lock_guard<std::mutex> lock(mStateMutex);
    mSpeedsource = std::move(speedsource);
}

std::string SpeedTrackHandler::dayStr() const {
    std::lock_guard<std::mutex> lock(mStateMutex);
    return mDayStr;
}

double SpeedTrackHandler::testTime() {
    AnaModel& model = AnaModel::getDefualtAnaModel();
    double t = AnaWallClock::nowSeconds();
    if (model.gotServerTime()) {
        t += static_cast<double>(model.serverTimeDelta());
    }
    return t;
}

void SpeedTrackHandler::finishAndSaveRecord(const std::shared_ptr<AnalyticsPersistObject>& record, double t) {
    if (!record) {
        return;
    }
    AnaModel& model = AnaModel::getDefualtAnaModel();
    const int64_t timeMs = static_cast<int64_t>(std::floor(t)) * 1000;
    record->setTime(timeMs);
    const AnaModel::Text gateway = model.gatewayIP();
    const AnaModel::Text apn = model.getAPN();
    if (auto ip = std::dynamic_pointer_cast<NSIPMonitor>(record)) {
        ip->setTestTime(timeMs);
        if (gateway) {
            ip->setSrcIp(gateway);
        }
        ip->setApn(apn);
    } else if (auto domain = std::dynamic_pointer_cast<NSDomainMonitor>(record)) {
        domain->setTestTime(timeMs);
        if (gateway) {
            domain->setSrcIp(gateway);
        }
        domain->setApn(apn);
        domain->setDnsServerIp(AnaNetworkUtil::getDNSServerIP());
    }
    if (std::dynamic_pointer_cast<NSHostMonitor>(record)) {
        expireHostResults();
    }
    // A run on a fast network fills the writer's queue faster than a batch is written, and a full
    // queue would drop the result: the waiting records go to the store now instead.
    AnaLocalDataRecordInterface::sharedInstance()->saveObjectFlushingWhenFull(record);
}

void SpeedTrackHandler::expireHostResults() {
    AnaSqlitePersistHandler* store = AnaSqlitePersistHandler::getDefaultHandler();
    AnaError error;
    const int32_t stored = store->getObjectCountOfType(NSHostMonitor::kPersistType, &error);
    if (stored <= kMaxStoredHostResults) {
        return;
    }
    const AnaPersistCondition oldest = {{"type", int64_t{NSHostMonitor::kPersistType}},
                                        {"order by", AnaPersistOrderby{"id", true}},
                                        {"limit", int64_t{stored - kMaxStoredHostResults}}};
    const std::optional<AnaSqlitePersistHandler::Records> rows = store->getObjectsByCondition(oldest, &error);
    if (rows && store->deleteObjects(*rows, &error)) {
        r3aLog("ERROR: %zu stored host speed results over %d are expired", rows->size(),
               kMaxStoredHostResults);
    }
}

void SpeedTrackHandler::resetForTesting(AnaNetFlowRecorder::Calendar calendar) {
    std::lock_guard<std::mutex> lock(mStateMutex);
    mSpeedsource.reset();
    mDayStr.clear();
    mLoaded = false;
    mCalendar = std::move(calendar);
    mTracker = &UrlSpeedTracker::sharedInstance();
    if (mResetTimer != 0) {
        AnaTimerService::sharedInstance().invalidate(mResetTimer);
        mResetTimer = 0;
    }
    mMaxDaySpeedTrackCount.store(kNoLimit);
    mDaySpeedTrackcount.store(0);
}

void SpeedTrackHandler::setTrackerForTesting(AnalyticsNetSpeedTest* tracker) {
    std::lock_guard<std::mutex> lock(mStateMutex);
    mTracker = tracker;
}

bool SpeedTrackHandler::resetTimerArmed() const {
    std::lock_guard<std::mutex> lock(mStateMutex);
    return mResetTimer != 0 && AnaTimerService::sharedInstance().isValid(mResetTimer);
}
