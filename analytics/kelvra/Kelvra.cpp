/*
 * Turns page views, errors, custom events and account reports into analytics events and decides
 * whether each is posted, stored or dropped. A tracking method builds an event, stamps it with a
 * session number and passes it to reportEvent(), which counts it against the session's limit and
 * queues it; route() then runs on the work queue and chooses by report strategy and network.
 * Sessions, open timings and the current page live in one locked state shared by the threads. The
 * client is made by the first getInstance(), and the application's notifications renew sessions
 * and pause the open page. A measurement needs its begin before its end, with the same key.
 */
#include "Kelvra.h"

#include <ctime>
#include <mutex>
#include <pthread.h>
#include <random>

#include "AnaOperationQueue.h"
#include "HostAppNotifications.h"
#include "HostBundleInfo.h"
#include "HostNetwork.h"
#include "HostNumbers.h"
#include "HostPlist.h"
#include "HostUserDefaults.h"
#include "KelvraAppMonitorStat.h"
#include "KelvraConfig.h"
#include "KelvraCrashCapturer.h"
#include "KelvraDataConfigHolder.h"
#include "KelvraDispatcher.h"
#include "KelvraEvent.h"
#include "KelvraEvents.h"
#include "KelvraHelper.h"
#include "KelvraStore.h"
#include "KelvraUser.h"
#include "r3aLog.h"

namespace {

// The facade's process-wide state. One lock guards all of it: the class methods may be called
// from the game's thread, the life-cycle observers and the work queue at once.
struct FacadeState {
    // Recursive because locked methods call one another: trackDirectPageViewEnd() holds it while
    // getSessionID() and reportEvent() take it again on the same thread.
    std::recursive_mutex mutex;
    // Begin second of each open page, keyed by its name. An entry lives from
    // trackDirectPageViewBegin() to trackDirectPageViewEnd().
    std::map<std::string, uint32_t> pageBeginTimes;
    // Begin second of each open custom event, under the key built from its id and its arguments or
    // properties.
    std::map<std::string, uint32_t> eventBeginTimes;
    // Set by the first measurement that is accepted and not cleared when it ends. While it is
    // false, EndMeasure() returns null without a log line.
    bool anyEventBegun = false;
    // Second of the last getSessionID() call. 0 makes the idle time look longer than the timeout,
    // so the next call that may start a session does.
    uint32_t lastActiveTime = 0;
    uint32_t sessionID = 0;
    // The local midnight at which the session ends. The initial 0 counts as already past, so the
    // first getSessionID() starts a session even when asked with false.
    uint32_t sessionEndTime = 0;
    // Events accepted since generateSessionID() last ran, compared with the configured maximum in
    // reportEvent().
    uint32_t sessionEventCount = 0;
    // Set by the first tryReportAdditionInfo() even when there is no account to send. From then on
    // only a forced call reports.
    bool additionSent = false;
    // The page whose view ended last; it becomes the referrer of the next view that ends.
    std::string lastPage;
    // Set by trackPageViewBegin() and kept while the application is inactive, so that the view can
    // be reopened on return. The direct page methods leave it alone.
    std::string currentPage;
    bool hasCurrentPage = false;
    // When set, it takes the place of the dispatcher in SendAlone().
    Kelvra::EventSender sender;
    // Called with the lock held for each event that passes the session limit, before routing, so
    // it also sees events that route() later drops.
    Kelvra::EventObserver observer;
};

// The state is allocated once and never freed, so a thread still reporting while the process exits
// does not meet a destroyed mutex.
FacadeState& State() {
    static FacadeState* const state = new FacadeState();
    return *state;
}

// Made on first use and never destroyed: observers and queued tasks may reach it until the end.
std::once_flag gInstanceOnce;
// Assigned inside the once-call. The testing methods read it directly because getInstance() would
// start the client they only ask about.
Kelvra* gInstance = nullptr;

// Session numbers come from the client's own generator, seeded once from the system: the C
// library's shared sequence is the game's (a --seed run must draw the same courses), and two
// sessions started in the same second must still differ.
uint32_t NextSessionNumber() {
    static std::mutex mutex;
    static std::mt19937 generator{std::random_device{}()};
    std::lock_guard<std::mutex> lock(mutex);
    // random()'s range without 0, which means "no session".
    std::uniform_int_distribution<uint32_t> range(1, 0x7fffffffu);
    return range(generator);
}

// The client's clock, the one its events are stamped with.
uint32_t NowSeconds() {
    return KelvraEvent::now();
}

// The next local midnight after t, found through the calendar so that a day of 23 or 25 hours
// still ends at its midnight.
uint32_t NextLocalMidnight(uint32_t t) {
    // The calendar fields are moved to 0:00 of the next day and mktime() normalises them: 31
    // January 15:30 becomes "32 January" 0:00, which is 1 February.
    const time_t now = static_cast<time_t>(static_cast<int32_t>(t));
    tm local{};
    if (localtime_r(&now, &local) == nullptr) {
        return t + 86400;
    }
    local.tm_mday += 1;
    local.tm_hour = 0;
    local.tm_min = 0;
    local.tm_sec = 0;
    // Lets mktime() work out whether summer time applies at that midnight; the flag of t may be
    // wrong for it when the clocks change in between.
    local.tm_isdst = -1;
    const time_t midnight = mktime(&local);
    // If the calendar gives no answer, the session ends 24 hours after t instead.
    return midnight == static_cast<time_t>(-1) ? t + 86400 : static_cast<uint32_t>(midnight);
}

bool Debug() {
    return KelvraConfig::getInstance().debugEnable();
}

bool StatEnabled() {
    return KelvraConfig::getInstance().statEnable();
}

bool IsNullOrEmpty(const char* text) {
    return text == nullptr || *text == '\0';
}

// Seconds from begin to now, at least 1. The difference is taken in 64 bits so that a clock set
// back does not wrap: 100 to 107 gives 7, while 100 to 100 and 100 to 90 both give 1.
uint32_t Duration(uint32_t now, uint32_t begin) {
    const int64_t difference = static_cast<int64_t>(now) - static_cast<int64_t>(begin);
    return difference <= 0 ? 1 : static_cast<uint32_t>(difference);
}

bool HasEndpoint() {
    return !Kelvra::reportURL().empty();
}

void SendCached(int n) {
    // Without an endpoint nothing is posted: the stored events wait, their tries untouched.
    if (HasEndpoint()) {
        KelvraStore::getInstance().sendCachedEvents(n);
    }
}

// Posts one event without going through the store; done receives the outcome.
void SendAlone(const std::shared_ptr<KelvraEvent>& event, std::function<void(bool)> done) {
    FacadeState& state = State();
    Kelvra::EventSender sender;
    {
        // The sender is copied under the lock and called after its release, so this function does
        // not hold the lock during a send.
        std::lock_guard<std::recursive_mutex> lock(state.mutex);
        sender = state.sender;
    }
    if (sender) {
        sender(event, std::move(done));
    } else {
        KelvraDispatcher::getInstance().sendEvent(event, std::move(done));
    }
}

// Starts a session on the caller's thread. The lock is held.
void StartSession() {
    // The number is stored first because the session event and the addition event below both carry
    // it. generateSessionID() has also reset the count, so the session event takes the first place
    // under the limit: with a limit of 10, nine are left.
    FacadeState& state = State();
    state.sessionID = Kelvra::generateSessionID();
    // Strategy 3 holds events back in the store; a new session is one of the moments that releases
    // them.
    if (state.sessionID != 0 && KelvraConfig::getInstance().reportStrategy() == 3) {
        SendCached(-1);
    }
    auto env = std::make_shared<KelvraSessionEnv>();
    env->setSid(state.sessionID);
    Kelvra::reportEvent(std::move(env));
    Kelvra::tryReportAdditionInfo(true);
}

// A custom event of the current session.
std::shared_ptr<KelvraCustomEvent> NewCustomEvent(const char* eventId, uint32_t duration) {
    auto event = std::make_shared<KelvraCustomEvent>();
    event->setEventID(eventId);
    // False does not rule out a new session: getSessionID() still starts one when there is none or
    // when midnight has passed.
    event->setSid(Kelvra::getSessionID(false));
    event->setDuration(duration);
    return event;
}

} // namespace

// ---- Start-up ------------------------------------------------------------------------------

Kelvra& Kelvra::getInstance() {
    // start() runs inside the once-call, so nothing it executes on this thread may call
    // getInstance(), which would wait for itself. Work that needs the instance is queued or left
    // to callbacks that run later.
    std::call_once(gInstanceOnce, [] {
        gInstance = new Kelvra();
        gInstance->start();
    });
    return *gInstance;
}

Kelvra::Kelvra() : mTaskQueue(std::make_unique<AnaOperationQueue>(1)) {}

// Defaulted here, where AnaOperationQueue is a complete type, as deleting it through the
// unique_ptr requires.
Kelvra::~Kelvra() = default;

// Connects the configuration, user and store objects, queues the first loading, then registers the
// observers. The services must be set before the task that calls initSingleton() is queued, since
// that task may use them at once.
void Kelvra::start() {
    // The report endpoint: a URL set by the application (or --report-server), else the bundle's.
    KelvraConfig& config = KelvraConfig::getInstance();
    if (reportURL().empty()) {
        const std::optional<std::string> bundleURL = host::BundleInfoString(kReportURLInfoKey);
        if (bundleURL && !bundleURL->empty()) {
            config.setStatReportURL(*bundleURL);
        }
    }
    KelvraStore& store = KelvraStore::getInstance();
    // The hooks let the user record be read and written through the store. They keep a reference
    // to the store singleton, not to this object.
    KelvraHelper::getInstance().setUserStore(
        {[&store] { return store.loadUser(); },
         [&store](std::shared_ptr<const KelvraUser> user) { store.storeUser(std::move(user)); }});
    KelvraDataConfigHolder::Services services;
    services.loadConfig = [&store](const std::function<void(const KelvraDataConfig&)>& each) {
        store.loadConfig(each);
    };
    services.storeConfig = [&store](std::shared_ptr<const KelvraDataConfig> stored) {
        store.storeConfig(std::move(stored));
    };
    services.trackError = [](const std::string& text) { trackError(text.c_str()); };
    services.trackException = [](const std::string& name, const std::string& reason) {
        trackException((name + ": " + reason).c_str(), {});
    };
    KelvraDataConfigHolder::setServices(std::move(services));
    mTaskQueue->addOperation([] {
        pthread_setname_np(pthread_self(), "CorvaneAnalysis");
        // The callback gives strategy 3 its other moment for releasing stored events, besides the
        // start of a session.
        KelvraDataConfigHolder::initSingleton([] {
            if (KelvraConfig::getInstance().reportStrategy() == 3) {
                SendCached(-1);
            }
        });
        // The user record is loaded here, off the store's queue: the first stored event turns
        // into JSON on that queue and must find it loaded.
        KelvraHelper::getInstance().getUser();
    });

    using host::AppNotification;
    // The host has no separate foreground notification: becoming active covers both, as losing
    // the focus covers resigning and going to the background.
    mObservers.push_back(host::AddAppObserver(AppNotification::kDidBecomeActive, [this] {
        onWillApplicationEnterForeground();
        onDidApplicationBecomeActive();
    }));
    // Resigning comes first: it renews the activity time and ends the open page's view, and the
    // background step then only touches the session again.
    mObservers.push_back(host::AddAppObserver(AppNotification::kWillResignActive, [this] {
        onWillApplicationResignActive();
        onWillApplicationEnterBackground();
    }));
    mObservers.push_back(
        host::AddAppObserver(AppNotification::kWillTerminate, [this] { onWillApplicationWillTerminate(); }));

    // Read once, here: a later change of the setting does not switch the capturer.
    if (config.autoExceptionCaught()) {
        startCrashCapture();
    }
}

// Looks for a report left by an earlier run before the capturer is switched on. Handling it is
// queued because reportEvent() calls getInstance(), whose once-call is still running here.
void Kelvra::startCrashCapture() {
    KelvraCrashCapturer capturer = KelvraCrashCapturer::sharedInstance();
    if (capturer.hasPendingCrashReport()) {
        mTaskQueue->addOperation([this] { handleCrashReport(); });
    }
    std::string error;
    if (!capturer.enableCrashReporter(error)) {
        r3aLog("Warning: Could not enable crash reporter: %s", error.c_str());
    }
}

// Runs on the work queue. The error event it reports is queued behind it and routed like any
// other.
void Kelvra::handleCrashReport() {
    KelvraCrashCapturer capturer = KelvraCrashCapturer::sharedInstance();
    std::string data;
    std::string error;
    if (!capturer.loadPendingCrashReport(data, error)) {
        r3aLog("Could not load crash report: %s", error.c_str());
    } else {
        KelvraCrashCapturer::Report report;
        if (!KelvraCrashCapturer::parseCrashReport(data, report)) {
            r3aLog("Could not parse crash report");
        } else {
            auto event = std::make_shared<KelvraErrorEvent>();
            // The crash gets a number of its own, not that of the current session, as it happened
            // in an earlier run.
            event->setSid(generateSessionID());
            event->setError(KelvraCrashCapturer::formatCrashReport(report));
            event->setAttr(1);
            reportEvent(std::move(event));
        }
    }
    // Purged in every case: a report that cannot be read is not tried again.
    capturer.purgePendingCrashReport();
}

std::string Kelvra::reportURL() {
    return KelvraConfig::getInstance().statReportURL().value_or(std::string());
}

// ---- Class methods -------------------------------------------------------------------------

void Kelvra::startWithAppkey(const char* appKey) {
    if (!StatEnabled()) {
        return;
    }
    if (IsNullOrEmpty(appKey)) {
        r3aLog("[ERROR]Failed to star kelvra sdk with nil/empty appkey.");
        return;
    }
    KelvraConfig& config = KelvraConfig::getInstance();
    const std::optional<std::string> held = config.appkey();
    // A further key is joined to those already held: "A" followed by "B" gives "A|B". The key is
    // set before getInstance(), so a first start already finds it in the configuration.
    config.setAppkey(held ? *held + "|" + appKey : std::string(appKey));
    getInstance();
}

// Refuses to start when the caller was built for a newer SDK than this one, and then switches
// statistics off, which silences the tracking methods too. A null version counts as an empty one.
// The result speaks only for the version check; an empty key is logged by the other overload.
bool Kelvra::startWithAppkey(const char* appKey, const char* checkedSdkVersion) {
    const std::string wanted = checkedSdkVersion != nullptr ? checkedSdkVersion : "";
    if (KelvraHelper::compareVersions(wanted, kSdkVersion) > 0) {
        r3aLog("[ERROR]Current SDK's version %s is lower than expected %s, use latest Kelvra SDK instead.",
               kSdkVersion, wanted.c_str());
        KelvraConfig::getInstance().setStatEnable(false);
        return false;
    }
    startWithAppkey(appKey);
    return true;
}

void Kelvra::commitCachedStats(int count) {
    if (!StatEnabled()) {
        return;
    }
    getInstance();
    SendCached(count);
}

// Opens a view and remembers the page as the current one, so that onWillApplicationResignActive()
// can end the view and onDidApplicationBecomeActive() can open it again.
void Kelvra::trackPageViewBegin(const char* page) {
    if (!StatEnabled()) {
        return;
    }
    if (IsNullOrEmpty(page)) {
        r3aLog("[ERROR]Failed to trace nil/empty page.");
        return;
    }
    trackDirectPageViewBegin(page);
    FacadeState& state = State();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    state.currentPage = page;
    state.hasCurrentPage = true;
}

void Kelvra::trackPageViewEnd(const char* page) {
    if (!StatEnabled()) {
        return;
    }
    if (IsNullOrEmpty(page)) {
        r3aLog("[ERROR]Failed to trace nil/empty page.");
        return;
    }
    trackDirectPageViewEnd(page);
    FacadeState& state = State();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    // Once forgotten, the page is not reopened when the application becomes active.
    state.currentPage.clear();
    state.hasCurrentPage = false;
}

void Kelvra::trackDirectPageViewBegin(const char* page) {
    if (!StatEnabled()) {
        return;
    }
    if (IsNullOrEmpty(page)) {
        r3aLog("[ERROR]Failed to trace nil/empty page.");
        return;
    }
    if (Debug()) {
        r3aLog("Trace begin page:%s", page);
    }
    getInstance();
    tryReportAdditionInfo(false);
    FacadeState& state = State();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    // A second begin for an open page is refused, and the first begin time stands.
    if (state.pageBeginTimes.count(page) != 0) {
        r3aLog("[ERROR]Duplicate entry page %s", page);
        return;
    }
    // The limit counts pages open at the same time: with a maximum of 10 the tenth is taken and
    // the eleventh is logged and left untimed. A refused page does not renew the session here.
    if (state.pageBeginTimes.size() < KelvraConfig::getInstance().maxParallelTimingEvents()) {
        state.pageBeginTimes[page] = NowSeconds();
        getSessionID(true);
    } else {
        r3aLog("[ERROR]Too many parallel page events in memory.");
    }
}

// Builds the view when it ends, so it carries the session running at that moment, which may be
// newer than the one it began in. The time is read from the entry before the entry is erased.
void Kelvra::trackDirectPageViewEnd(const char* page) {
    if (!StatEnabled()) {
        return;
    }
    if (IsNullOrEmpty(page)) {
        r3aLog("[ERROR]Failed to trace nil/empty page.");
        return;
    }
    getInstance();
    FacadeState& state = State();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    auto begun = state.pageBeginTimes.find(page);
    if (begun == state.pageBeginTimes.end()) {
        r3aLog("[ERROR]NULL entry for page:%s", page);
        return;
    }
    auto view = std::make_shared<KelvraPageView>();
    view->setPage(page);
    if (!state.lastPage.empty()) {
        view->setRefer(state.lastPage);
    }
    view->setSid(getSessionID(false));
    view->setDuration(Duration(NowSeconds(), begun->second));
    state.pageBeginTimes.erase(begun);
    reportEvent(std::move(view));
    // Updated after the view is reported, so that a page does not name itself as referrer: when A
    // ends and then B, B's view refers to A.
    state.lastPage = page;
}

void Kelvra::trackException(const char* description, const std::vector<std::string>& callStack) {
    if (!StatEnabled()) {
        return;
    }
    if (description == nullptr) {
        r3aLog("[ERROR]Failed to trace nil exception.");
        return;
    }
    getInstance();
    // The frames follow the description, one to a line: "E" with frames "f" and "g" becomes
    // "E\nf\ng". With no frames the text is "E\n".
    std::string stack;
    for (size_t i = 0; i < callStack.size(); ++i) {
        stack += (i == 0 ? "" : "\n") + callStack[i];
    }
    auto event = std::make_shared<KelvraErrorEvent>();
    event->setError(std::string(description) + "\n" + stack);
    event->setAttr(1);
    // An exception gets a fresh number, which leaves the stored session number as it is but
    // restarts the event count and recomputes the session's end. trackError() uses the current
    // session instead.
    event->setSid(generateSessionID());
    reportEvent(std::move(event));
}

void Kelvra::trackError(const char* error) {
    if (!StatEnabled()) {
        return;
    }
    if (IsNullOrEmpty(error)) {
        r3aLog("[ERROR]Failed to trace nil/empty error.");
        return;
    }
    getInstance();
    auto event = std::make_shared<KelvraErrorEvent>();
    event->setError(error);
    event->setAttr(0);
    event->setSid(getSessionID(false));
    reportEvent(std::move(event));
}

void Kelvra::trackCustomEvent(const char* eventId, const Args& args) {
    if (!StatEnabled()) {
        return;
    }
    // Only a null id is refused here; an empty one passes, unlike in trackCustomKeyValueEvent().
    if (eventId == nullptr) {
        r3aLog("[ERROR]Failed to trace nil event_id.");
        return;
    }
    getInstance();
    tryReportAdditionInfo(false);
    auto event = NewCustomEvent(eventId, 0);
    event->setArgs(args);
    reportEvent(std::move(event));
}

void Kelvra::trackCustomKeyValueEvent(const char* eventId, const Props& props) {
    if (!StatEnabled()) {
        return;
    }
    if (IsNullOrEmpty(eventId)) {
        r3aLog("[ERROR]Failed to trace nil/empty event_id.");
        return;
    }
    getInstance();
    tryReportAdditionInfo(false);
    auto event = NewCustomEvent(eventId, 0);
    event->setKvs(props);
    reportEvent(std::move(event));
}

namespace {

// Notes the begin second under key, for both kinds of custom event. A key already open keeps its
// first time, and a new one is refused once the maximum number of open measurements is reached.
void BeginMeasure(const char* eventId, const std::string& key) {
    if (IsNullOrEmpty(eventId)) {
        r3aLog("[ERROR]Failed to trace nil/empty event_id.");
        return;
    }
    Kelvra::getInstance();
    Kelvra::tryReportAdditionInfo(false);
    FacadeState& state = State();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    if (state.eventBeginTimes.count(key) != 0) {
        r3aLog("[ERROR]Duplicate key %s for event_id:%s", key.c_str(), eventId);
        return;
    }
    if (state.eventBeginTimes.size() < KelvraConfig::getInstance().maxParallelTimingEvents()) {
        state.eventBeginTimes[key] = NowSeconds();
        state.anyEventBegun = true;
    } else {
        r3aLog("[ERROR]Too many parallel events in memory.");
    }
}

// A custom event of the current session for eventId, measured from its begin under key (which is
// removed); null (after the message) when it was never begun.
std::shared_ptr<KelvraCustomEvent> EndMeasure(const char* eventId, const std::string& key) {
    if (IsNullOrEmpty(eventId)) {
        r3aLog("[ERROR]Failed to trace nil/empty event_id.");
        return nullptr;
    }
    FacadeState& state = State();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    if (!state.anyEventBegun) {
        return nullptr;
    }
    auto begun = state.eventBeginTimes.find(key);
    if (begun == state.eventBeginTimes.end()) {
        r3aLog("[ERROR]NULL key %s for event_id:%s", key.c_str(), eventId);
        return nullptr;
    }
    // The duration is read before the entry is erased. The session is the one current at the end
    // of the measurement, not at its begin.
    auto event = NewCustomEvent(eventId, Duration(NowSeconds(), begun->second));
    state.eventBeginTimes.erase(begun);
    return event;
}

} // namespace

void Kelvra::trackCustomEventBegin(const char* eventId, const Args& args) {
    if (!StatEnabled()) {
        return;
    }
    // A null id is turned into "" only to build the key, since a std::string cannot be made from
    // null; BeginMeasure() still receives the null and refuses it.
    BeginMeasure(eventId, getCustomeEventKey(eventId != nullptr ? eventId : "", args));
}

void Kelvra::trackCustomEventEnd(const char* eventId, const Args& args) {
    if (!StatEnabled()) {
        return;
    }
    if (auto event = EndMeasure(eventId, getCustomeEventKey(eventId != nullptr ? eventId : "", args))) {
        event->setArgs(args);
        reportEvent(std::move(event));
    }
}

void Kelvra::trackCustomKeyValueEventBegin(const char* eventId, const Props& props) {
    if (!StatEnabled()) {
        return;
    }
    BeginMeasure(eventId, getCustomeKeyValueEventKey(eventId != nullptr ? eventId : "", props));
}

void Kelvra::trackCustomKeyValueEventEnd(const char* eventId, const Props& props) {
    if (!StatEnabled()) {
        return;
    }
    if (auto event =
            EndMeasure(eventId, getCustomeKeyValueEventKey(eventId != nullptr ? eventId : "", props))) {
        event->setKvs(props);
        reportEvent(std::move(event));
    }
}

// Begin and end find each other through this key, so both must pass the same id and arguments in
// the same order: "buy" with "a" and "b" gives "buy[ab".
std::string Kelvra::getCustomeEventKey(const std::string& eventId, const Args& args) {
    std::string key = eventId + "[";
    for (const std::string& arg : args) {
        key += arg;
    }
    return key;
}

std::string Kelvra::getCustomeKeyValueEventKey(const std::string& eventId, const Props& props) {
    // The brace keeps these keys apart from the "[" keys in the shared map: "buy" with k=1 gives
    // "buy{k1", so both kinds can be measured for one id at once.
    std::string key = eventId + "{";
    for (const auto& [name, value] : props) {
        key += name;
        key += value;
    }
    return key;
}

void Kelvra::startNewSession() {
    if (!StatEnabled()) {
        return;
    }
    getInstance();
    // Keeps the running session if it is still within its timeout and its day; a call to
    // stopSession() just before makes a new one certain.
    getSessionID(true);
}

void Kelvra::stopSession() {
    FacadeState& state = State();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    // The number itself stays. The new session starts at the next getSessionID(true), provided no
    // getSessionID(false) has stamped a fresh activity time in between.
    state.lastActiveTime = 0;
}

void Kelvra::reportZimo(const std::string& account) {
    if (!StatEnabled()) {
        return;
    }
    getInstance();
    KelvraConfig::getInstance().setZimo(account);
    // Makes sure a session exists, as the addition event takes the stored number as it is. The
    // report is forced because an earlier one may have used up the unforced turn.
    getSessionID(false);
    tryReportAdditionInfo(true);
}

void Kelvra::reportAppMonitorStat(const std::shared_ptr<KelvraAppMonitorStat>& stat) {
    if (!StatEnabled()) {
        return;
    }
    if (!stat || !stat->interface()) {
        r3aLog("[ERROR]Invalid arguments for reportAppMonitorStat:NULL stat object or null interface name in "
               "stat object.");
        return;
    }
    getInstance();
    auto event = std::make_shared<KelvraMonitorStatEvent>();
    event->setStat(stat);
    event->setSid(getSessionID(false));
    reportEvent(std::move(event));
}

void Kelvra::trackGameUser(const char* uid, const char* world, const char* level) {
    if (!StatEnabled()) {
        return;
    }
    if (uid == nullptr) {
        r3aLog("[ERROR]Invalid arguments for trackGameUser: null uid.");
        return;
    }
    getInstance();
    auto event = std::make_shared<KelvraGameUserEvent>();
    event->setSid(getSessionID(false));
    event->setUid(uid);
    // World and level are optional; a null leaves the field unset.
    if (world != nullptr) {
        event->setWorld(world);
    }
    if (level != nullptr) {
        event->setLevel(level);
    }
    reportEvent(std::move(event));
}

// ---- Sessions ------------------------------------------------------------------------------

uint32_t Kelvra::getSessionID(bool mayStart) {
    FacadeState& state = State();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    const uint32_t now = NowSeconds();
    // With a timeout of 30 and activity at 1000, a call at 1029 keeps the session and one at 1030
    // starts another. The subtraction is unsigned, so a clock set back also gives a huge idle time
    // and a new session.
    if (mayStart && now - state.lastActiveTime >= KelvraConfig::getInstance().sessionTimeoutSecs()) {
        StartSession();
    }
    // Checked whatever mayStart says. A session started just above has already moved the end to
    // the next midnight, so it is not started twice.
    if (now >= state.sessionEndTime) {
        StartSession();
    }
    // Stamped on calls with false too, so reporting an event prolongs the session.
    state.lastActiveTime = now;
    // Needed when generateSessionID() ran for a crash or an exception before any session: it moved
    // the end into the future without storing a number, so the check above did not start one.
    if (state.sessionID == 0) {
        StartSession();
    }
    return state.sessionID;
}

// Returns a new number and sets the count and the end that go with it. It does not store the
// number; only StartSession() makes it the current session.
uint32_t Kelvra::generateSessionID() {
    FacadeState& state = State();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    state.sessionEventCount = 0;
    state.sessionEndTime = NextLocalMidnight(NowSeconds());
    return NextSessionNumber();
}

void Kelvra::tryReportAdditionInfo(bool force) {
    if (!StatEnabled()) {
        return;
    }
    FacadeState& state = State();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    if (!force && state.additionSent) {
        return;
    }
    state.additionSent = true;
    if (KelvraConfig::getInstance().zimo()) {
        auto event = std::make_shared<KelvraAdditionEvent>();
        event->setSid(state.sessionID);
        reportEvent(std::move(event));
    }
}

// ---- Routing -------------------------------------------------------------------------------

void Kelvra::reportEvent(std::shared_ptr<KelvraEvent> event) {
    if (!event) {
        if (Debug()) {
            r3aLog("[WARN]NULL event to report.");
        }
        return;
    }
    FacadeState& state = State();
    {
        std::lock_guard<std::recursive_mutex> lock(state.mutex);
        const int32_t limit = KelvraConfig::getInstance().maxSessionStatReportCount();
        // A limit of 0 or less means no limit. With 2, the first two events of a session pass and
        // the third is dropped silently, neither stored nor shown to the observer.
        if (limit > 0 && state.sessionEventCount >= static_cast<uint32_t>(limit)) {
            return;
        }
        state.sessionEventCount += 1;
        if (state.observer) {
            state.observer(event);
        }
    }
    Kelvra& kelvra = getInstance();
    // The task keeps the event alive through its own shared pointer, and the reference stays valid
    // because the instance is never destroyed.
    kelvra.mTaskQueue->addOperation([&kelvra, event = std::move(event)] { kelvra.route(event); });
}

void Kelvra::route(const std::shared_ptr<KelvraEvent>& event) {
    KelvraConfig& config = KelvraConfig::getInstance();
    // Checked again here because statistics may have been switched off while the event waited in
    // the queue.
    if (!config.statEnable()) {
        return;
    }
    if (config.debugEnable()) {
        r3aLog("Report event :%s", event->toJsonString().c_str());
    }
    int32_t strategy = config.reportStrategy();
    const int32_t network = host::GetNetworkStatus();
    const bool wifi = network == host::kNetworkStatusWiFi;
    const bool reachable = wifi || network == host::kNetworkStatusCellular;
    KelvraStore& store = KelvraStore::getInstance();
    // Strategy 7 uses Wi-Fi or nothing: the event is not stored when Wi-Fi or the endpoint is
    // missing, and a failed send is ignored.
    if (strategy == 7) {
        if (!wifi) {
            if (config.debugEnable()) {
                r3aLog("Disard event since no active wifi network.");
            }
            return;
        }
        if (HasEndpoint()) {
            SendAlone(event, [](bool) {});
        }
        return;
    }
    if (!reachable) {
        r3aLog("Store event since no active network.");
        store.storeEvent(event, [] {});
        return;
    }
    // On Wi-Fi, smart reporting replaces the configured strategy with immediate sending. Strategy
    // 7 has already returned and is not affected.
    if (config.smartReporting() && wifi) {
        strategy = 1;
    }
    switch (strategy) {
        case 1:
            sendNow(event, -1);
            break;
        case 2:
            // The count is checked in the store's callback, so that it includes this event: with a
            // batch of 30, the thirtieth stored event sends 30.
            store.storeEvent(event, [] {
                KelvraConfig& settings = KelvraConfig::getInstance();
                const uint32_t batch = settings.minBatchReportCount();
                if (KelvraStore::getInstance().storedEventCount() >= batch) {
                    SendCached(static_cast<int>(batch));
                }
            });
            break;
        // Both only store. Strategy 3 is released by a new session or the loaded configuration; 6
        // has no trigger of its own here and waits for something like commitCachedStats().
        case 3:
        case 6:
            store.storeEvent(event, [] {});
            break;
        case 4:
            if (wifi) {
                sendNow(event, -1);
            } else {
                store.storeEvent(event, [] {});
            }
            break;
        // Stored first, so that this event is part of the backlog if the period has run out.
        case 5:
            store.storeEvent(event, [] {});
            periodCheck();
            break;
        default:
            r3aLog("Not supported report strategy:%d", strategy);
            break;
    }
}

// Sends the event now if it can and stores it otherwise, so that a missing endpoint or a failed
// post does not lose it.
void Kelvra::sendNow(const std::shared_ptr<KelvraEvent>& event, int n) {
    KelvraStore& store = KelvraStore::getInstance();
    if (!HasEndpoint()) {
        store.storeEvent(event, [] {});
        return;
    }
    // With a backlog waiting, the event joins it and goes out through the store instead of being
    // posted ahead of it.
    if (store.storedEventCount() != 0) {
        store.storeEvent(event, [] { SendCached(-1); });
        return;
    }
    SendAlone(event, [event, n](bool sent) {
        // A successful post shows that the server answers, so events stored in the meantime
        // follow.
        if (sent) {
            SendCached(n);
        } else {
            KelvraStore::getInstance().storeEvent(event, [] {});
        }
    });
}

void Kelvra::periodCheck() {
    const uint32_t now = NowSeconds();
    const std::optional<int64_t> stamp = host::UserDefaultInteger(kDataSentTsKey);
    // A stamp past 32 bits is none the clock can have written: as if nothing were sent yet.
    const uint32_t last = host::CheckedInteger<uint32_t>(stamp).value_or(0);
    // Without a stamp nothing is sent; the period just begins now. With a period of 10 minutes and
    // a stamp of 1000, a call at 1599 returns and one at 1600 sends and writes a new stamp.
    if (last != 0) {
        if (now - last < KelvraConfig::getInstance().sendPeriodMinutes() * 60u) {
            return;
        }
        SendCached(-1);
    }
    host::SetUserDefault(kDataSentTsKey, host::PlistValue::Integer(static_cast<int64_t>(now)));
    host::SynchronizeUserDefaults();
}

// ---- Life cycle ----------------------------------------------------------------------------

namespace {

// The page opened with trackPageViewBegin and not yet ended with trackPageViewEnd.
std::optional<std::string> CurrentPage() {
    // Returns a copy, so the caller ends or reopens the page after the lock is released.
    FacadeState& state = State();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    if (!state.hasCurrentPage) {
        return std::nullopt;
    }
    return state.currentPage;
}

} // namespace

void Kelvra::onWillApplicationResignActive() {
    if (!StatEnabled()) {
        return;
    }
    if (Debug()) {
        r3aLog("onWillApplicationResignActive");
    }
    // Stamps the moment of leaving, from which the time away is measured against the session
    // timeout on return.
    getSessionID(false);
    if (const std::optional<std::string> page = CurrentPage()) {
        // The direct method ends the view but leaves currentPage set, so the time away is not
        // counted and the page can be reopened.
        trackDirectPageViewEnd(page->c_str());
    }
}

void Kelvra::onDidApplicationBecomeActive() {
    if (!StatEnabled()) {
        return;
    }
    if (Debug()) {
        r3aLog("onDidApplicationBecomeActive");
    }
    // The session is settled before the page reopens, so after a long absence the reopened view
    // belongs to the new one.
    getSessionID(true);
    if (const std::optional<std::string> page = CurrentPage()) {
        trackDirectPageViewBegin(page->c_str());
    }
}

void Kelvra::onWillApplicationEnterForeground() {
    if (!StatEnabled()) {
        return;
    }
    getSessionID(true);
}

void Kelvra::onWillApplicationEnterBackground() {
    if (!StatEnabled()) {
        return;
    }
    getSessionID(false);
}

void Kelvra::onWillApplicationWillTerminate() {
    if (Debug()) {
        r3aLog("Kelvra shutdown.");
    }
    // Events already reported are routed and written before the database closes: the process
    // ends soon after, and a write cut off by the exit would lose them.
    mTaskQueue->waitUntilAllOperationsAreFinished();
    KelvraStore& store = KelvraStore::getInstance();
    store.waitUntilIdle();
    store.close();
}

// ---- Tests ---------------------------------------------------------------------------------

void Kelvra::setEventSenderForTesting(EventSender sender) {
    FacadeState& state = State();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    state.sender = std::move(sender);
}

void Kelvra::setReportObserverForTesting(EventObserver observer) {
    FacadeState& state = State();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    state.observer = std::move(observer);
}

void Kelvra::waitUntilIdleForTesting() {
    // Does nothing when no client was started, rather than starting one. It waits for the work
    // queue only, not for the store.
    if (gInstance != nullptr) {
        gInstance->mTaskQueue->waitUntilAllOperationsAreFinished();
    }
}

// Reads the stored number without starting a session or renewing the activity time, as
// getSessionID() would.
uint32_t Kelvra::currentSessionIDForTesting() {
    FacadeState& state = State();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    return state.sessionID;
}

// Returns sessions, timings and pages to their initial values but keeps the sender and observer a
// test has installed. The client, its configuration and events already queued are left as they
// are.
void Kelvra::resetSessionForTesting() {
    FacadeState& state = State();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    EventSender sender = std::move(state.sender);
    EventObserver observer = std::move(state.observer);
    state.pageBeginTimes.clear();
    state.eventBeginTimes.clear();
    state.anyEventBegun = false;
    state.lastActiveTime = 0;
    state.sessionID = 0;
    state.sessionEndTime = 0;
    state.sessionEventCount = 0;
    state.additionSent = false;
    state.lastPage.clear();
    state.currentPage.clear();
    state.hasCurrentPage = false;
    state.sender = std::move(sender);
    state.observer = std::move(observer);
}

bool Kelvra::startedForTesting() {
    return gInstance != nullptr;
}
