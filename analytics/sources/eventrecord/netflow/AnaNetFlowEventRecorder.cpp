/*
 * Traffic exchanges are folded into a running total for their network kind, and the whole total is
 * written to the store as one event record under a fixed id. Before adding, the code looks that
 * record up; once it is gone from the store, the total starts again from zero. A day-limit notice
 * skips the totals and goes straight to the event handler for real-time recording. One mutex
 * guards the switch, both totals and the hooks.
 */
#include "AnaNetFlowEventRecorder.h"

#include <algorithm>
#include <limits>

#include "AnaError.h"
#include "AnaModel.h"
#include "AnaNetFlowRecorder.h"
#include "AnaSqlitePersistHandler.h"
#include "AnaWallClock.h"
#include "AnalyticsEventModule.h"
#include "EventRecordHandler.h"
#include "r3aLog.h"

namespace {

// The event handler takes 32-bit sizes; a larger sum stops at the top rather than wrapping.
int32_t NetFlowEventSize(int64_t bytes) {
    // Negative input becomes 0 as well: -5 gives 0 and 3,000,000,000 gives 2,147,483,647. The
    // clamp runs on the 64-bit value, so the cast after it cannot change the number.
    return static_cast<int32_t>(std::clamp<int64_t>(bytes, 0, std::numeric_limits<int32_t>::max()));
}

} // namespace

// The lambdas look up the shared instances when they are called, so building the hooks, as the
// constructor does, touches neither the event module nor the event handler.
AnaNetFlowEventRecorder::EventHooks AnaNetFlowEventRecorder::EventHooks::standard() {
    EventHooks hooks;
    hooks.moduleEnabled = [] { return AnalyticsEventModule::sharedInstance().isEnabled(); };
    hooks.fillRecord = [](NSEventRecord& record, const std::string& name, bool isSucceed, int64_t elapse,
                          int64_t size, const EventParams& params) {
        EventRecordHandler::getDefaultHandler().createRecordObject(
            record, name, isSucceed, NetFlowEventSize(elapse), NetFlowEventSize(size), &params);
    };
    hooks.recordAndUpload = [](const std::string& name, bool isSucceed, int64_t elapse, int64_t size,
                               const EventParams& params) {
        return EventRecordHandler::getDefaultHandler().recordUserEventAndUpload(
            name, isSucceed, NetFlowEventSize(elapse), NetFlowEventSize(size), &params);
    };
    return hooks;
}

AnaNetFlowEventRecorder& AnaNetFlowEventRecorder::sharedInstance() {
    // The object is never deleted, so the non-owning pointer that enable() hands out stays valid
    // until the process ends.
    static AnaNetFlowEventRecorder* const recorder = new AnaNetFlowEventRecorder();
    return *recorder;
}

AnaNetFlowEventRecorder::AnaNetFlowEventRecorder() : mHooks(EventHooks::standard()) {
    // The stored traffic events are read back by id.
    NSEventRecord::registerPersistType();
}

bool AnaNetFlowEventRecorder::enable(bool enable) {
    {
        // The lock covers only the flag and is released before the traffic recorder takes its own
        // mutex, so the two are not nested here.
        std::lock_guard<std::mutex> lock(mMutex);
        mEnabled = enable;
    }
    // The traffic recorder shares the never-destroyed recorder without owning it.
    AnaNetFlowRecorder::sharedInstance().setOtherNotifier(
        enable ? std::shared_ptr<AnaCommunicationNetFlowDelegate>(this, [](AnaCommunicationNetFlowDelegate*) {})
               : nullptr);
    return true;
}

bool AnaNetFlowEventRecorder::isEnabled() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mEnabled;
}

bool AnaNetFlowEventRecorder::checkNetFlowEvent(bool isWiFi) {
    std::lock_guard<std::mutex> lock(mMutex);
    AnaError error;
    const AnaSqlitePersistHandler::Record stored = AnaSqlitePersistHandler::getDefaultHandler()->getObjectById(
        isWiFi ? kWiFiEventId : kMobileEventId, &error);
    // The error is tested before the result, so that a failed read is not mistaken for an uploaded
    // record, which would throw the running total away.
    if (error.code != 0) {
        return false;
    }
    if (stored) {
        return true;
    }
    stateLocked(isWiFi) = Accumulation();
    return false;
}

// Drops the total in memory only; the stored record is not touched here.
bool AnaNetFlowEventRecorder::clean(bool isWiFi) {
    std::lock_guard<std::mutex> lock(mMutex);
    stateLocked(isWiFi) = Accumulation();
    return true;
}

void AnaNetFlowEventRecorder::onNetFlowHappened(const std::string& url, const std::string& status,
                                                int64_t elapse, bool isWiFi, int64_t upFlowBytes,
                                                int64_t downFlowBytes, double reqTime) {
    (void)url;
    (void)status;
    (void)elapse;
    // Runs ahead of the module check, so a total whose record has left the store is dropped even
    // while the event module is off. It takes the mutex itself and must be called without it.
    checkNetFlowEvent(isWiFi);
    EventHooks hooks;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        hooks = mHooks;
    }
    // The copied hook is called with the mutex free. An unset hook counts as the module being off.
    if (!hooks.moduleEnabled || !hooks.moduleEnabled()) {
        return;
    }
    double seconds = reqTime != 0.0 ? reqTime : AnaWallClock::nowSeconds();
    AnaModel& model = AnaModel::getDefualtAnaModel();
    if (model.gotServerTime()) {
        seconds += static_cast<double>(model.serverTimeDelta());
    }
    const int64_t up = std::max<int64_t>(upFlowBytes, 0);
    const int64_t down = std::max<int64_t>(downFlowBytes, 0);

    std::lock_guard<std::mutex> lock(mMutex);
    Accumulation& state = stateLocked(isWiFi);
    Accumulation next = state;
    if (next.startTime == 0) {
        // Only the first exchange of a total sets the start. The fraction is cut before scaling,
        // so 1000.9 seconds becomes 1,000,000 milliseconds.
        next.startTime = static_cast<int64_t>(seconds) * 1000;
    }
    next.upFlow += up;
    next.downFlow += down;
    next.count += 1;
    if (!next.record) {
        next.record = std::make_shared<NSEventRecord>();
        next.record->setId(isWiFi ? kWiFiEventId : kMobileEventId);
    }
    const EventParams params = {{"upconsumed", next.upFlow}, {"timescounted", next.count},
                                {"starttime", next.startTime}};
    // This hook runs with the mutex held, so it must not call back into this recorder. Download
    // bytes become the event's size and upload bytes a parameter: exchanges of 100 up, 900 down
    // and then 50 up, 100 down give size 1000, upconsumed 150 and timescounted 2.
    if (hooks.fillRecord) {
        hooks.fillRecord(*next.record, isWiFi ? kWiFiEventName : kMobileEventName, true, 0, next.downFlow,
                         params);
    }
    AnaError error;
    if (!AnaSqlitePersistHandler::getDefaultHandler()->updateObject(next.record, &error)) {
        r3aLog("ERROR: update net flow event failed %s", error.description.c_str());
    }
    // Kept either way: the next exchange writes the whole accumulation again.
    state = next;
}

void AnaNetFlowEventRecorder::onDayNetFlowOverload(const std::string& day, int64_t counts, int64_t upFlow,
                                                   int64_t downFlow) {
    EventHooks hooks;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        hooks = mHooks;
    }
    if (!hooks.moduleEnabled || !hooks.moduleEnabled()) {
        return;
    }
    if (!hooks.recordAndUpload) {
        r3aLog("ERROR: no event recording for %s", kDayLimitEventName);
        return;
    }
    // The size here is the upload total and the download total is a parameter, the reverse of the
    // stored traffic events.
    hooks.recordAndUpload(kDayLimitEventName, true, 0, upFlow,
                          {{"day", day}, {"downConsumed", downFlow}, {"counts", counts}});
}

void AnaNetFlowEventRecorder::setEventHooks(EventHooks hooks) {
    std::lock_guard<std::mutex> lock(mMutex);
    mHooks = std::move(hooks);
}

AnaNetFlowEventRecorder::Accumulation AnaNetFlowEventRecorder::accumulation(bool isWiFi) const {
    std::lock_guard<std::mutex> lock(mMutex);
    return isWiFi ? mWiFi : mMobile;
}

void AnaNetFlowEventRecorder::resetForTesting() {
    // enable() locks the same non-recursive mutex, so it has to finish before the lock below is
    // taken.
    enable(false);
    std::lock_guard<std::mutex> lock(mMutex);
    mMobile = Accumulation();
    mWiFi = Accumulation();
    mHooks = EventHooks::standard();
}
