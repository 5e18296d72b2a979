/*
 * The host's entry points, each a thin layer over the engine's singletons. One of the two enable
 * calls comes first: it adds the modules, fixes the work type and starts analytics, and later
 * calls depend on that work type or on a module being on. Event reports all pass one gate that
 * notes the call for tests, checks the event module and hands the report to a recording path. The
 * setters write to the shared model, replacing or ignoring an empty text according to the field.
 */
#include "AnalyticsInterface.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <mutex>

#include "AnaError.h"
#include "AnaLocalStrategy.h"
#include "AnaMixDataUploader.h"
#include "AnaModel.h"
#include "AnaModuleStrategy.h"
#include "AnaNetFlowRecorder.h"
#include "AnaRealTimeEventHandler.h"
#include "AnaRealTimeEventUploader.h"
#include "AnaSqlitePersistHandler.h"
#include "AnaTimerService.h"
#include "Analytics.h"
#include "AnalyticsCrashModule.h"
#include "AnalyticsEventModule.h"
#include "AnalyticsModule.h"
#include "AnalyticsNetwokHandler.h"
#include "AnalyticsOperationCenter.h"
#include "AnalyticsSpeedModule.h"
#include "CrashReporter.h"
#include "EventRecordHandler.h"
#include "SpeedTrackHandler.h"
#include "r3aLog.h"

namespace {

// The launch event follows a networked enable after this long.
constexpr int64_t kAppLaunchDelayMs = 5000;
// The launch event's timer, so that a reset can stop it.
std::atomic<AnaTimerService::TimerId> gAppLaunchTimer{0};

// The user id that setUserId stores for a null or empty argument, and the one a test reset puts
// back.
constexpr const char* kAnonymousUser = "10000";
constexpr const char* kUnknown = "unknown";

// Keeps the event reports for tests to inspect. Reports may come from different threads, so adding
// one takes the mutex.
struct Recorder {
    std::mutex mutex;
    // Off until ResetForTesting turns it on, so in an ordinary run the list does not grow with
    // each report.
    bool recording = false;
    std::vector<AnalyticsInterface::Call> calls;
};

Recorder& TheRecorder() {
    // Allocated once and never deleted, so a report made while static objects are being destroyed
    // still finds a live mutex.
    static Recorder* const recorder = new Recorder();
    return *recorder;
}

void Record(const char* operation, const std::string& name, bool isSucceed,
            const AnalyticsInterface::Params& params) {
    Recorder& recorder = TheRecorder();
    std::lock_guard<std::mutex> lock(recorder.mutex);
    if (recorder.recording) {
        recorder.calls.push_back({operation, name, isSucceed, params});
    }
}

// Constructing a std::string from a null pointer is undefined, so a null from the host becomes an
// empty text here.
std::string Text(const char* text) {
    return text != nullptr ? std::string(text) : std::string();
}

// The text, or the fallback for an empty one.
std::string OrFallback(const char* text, const char* fallback) {
    return (text != nullptr && *text != '\0') ? std::string(text) : std::string(fallback);
}

bool IsEmpty(const char* text) {
    return text == nullptr || *text == '\0';
}

// The enabled test of the module switches.
bool AnalyticsOpened() {
    if (!Analytics::getDefualtAnalytics().analyticsEnabled()) {
        r3aLog(
            "ERROR: Analytics not opened, enable it first by calling [AnalyticsInterface enableAnalytics].");
        return false;
    }
    return true;
}

// Returns false when analytics is off and also when the module already has the wanted setting, so
// false does not always mean an error. True means the setting changed, not that the module is now
// running.
bool SwitchModule(AnalyticsModule& module, bool enable) {
    if (!AnalyticsOpened() || module.userEnabled() == enable) {
        return false;
    }
    // The wish is stored first because checkAndEnable then decides from the module's current
    // settings.
    module.setUserEnabled(enable);
    module.checkAndEnable();
    return true;
}

// The shared part of both enables, false when analytics is on already.
bool AddModulesUnlessEnabled(Analytics& analytics, bool withSpeed) {
    if (analytics.analyticsEnabled()) {
        return false;
    }
    // Modules are added only to an empty list, so enabling again cannot add them twice. If the
    // list is already filled, withSpeed has no effect.
    if (analytics.anaModules().empty()) {
        std::vector<AnalyticsModule*> modules = {&AnalyticsCrashModule::sharedInstance(),
                                                 &AnalyticsEventModule::sharedInstance()};
        if (withSpeed) {
            modules.push_back(&AnalyticsSpeedModule::sharedInstance());
        }
        for (AnalyticsModule* module : modules) {
            module->setUserEnabled(true);
            analytics.addModule(module);
        }
    }
    return true;
}

using EventPath = bool (EventRecordHandler::*)(const std::string&, bool, int32_t, int32_t,
                                               const EventParams*);

// Every event report: refused while the event module is off, otherwise recorded on this thread
// in memory only.
bool GateEvent(const char* operation, EventPath path, const std::string& name, bool isSucceed, int32_t elapse,
               int32_t size, const AnalyticsInterface::Params& params) {
    // Noted before the gate, so tests see a report even if the event module is off and it is
    // refused.
    Record(operation, name, isSucceed, params);
    if (!AnalyticsEventModule::sharedInstance().isEnabled()) {
        return false;
    }
    // The host passes texts only. Those that spell a number are converted here, which lets the
    // merging paths add them up.
    const EventParams converted = EventRecordHandler::paramsFromTexts(params);
    // The map is a local and lives only for this call, so a path has to copy whatever it keeps. No
    // parameters are passed on as null.
    return (EventRecordHandler::getDefaultHandler().*path)(name, isSucceed, elapse, size,
                                                           params.empty() ? nullptr : &converted);
}

} // namespace

int32_t AnalyticsInterface::getSDKStatus() {
    return Analytics::getDefualtAnalytics().status();
}

// Starts analytics with network access and all three modules. It returns false and changes nothing
// if analytics is already on, so a second call cannot replace the user or schedule another launch
// event.
bool AnalyticsInterface::enableAnalytics(const char* userId, const char* gatewayIP) {
    Analytics& analytics = Analytics::getDefualtAnalytics();
    if (!AddModulesUnlessEnabled(analytics, true)) {
        return false;
    }
    // The modules are in the list by now, so that switching on finds them. Null texts are passed
    // on as empty ones.
    analytics.enableAnlytics(Analytics::kWorkTypeNetworked, Text(userId), Text(gatewayIP));
    // Late enough for the local service to have switched the event module on from a stored
    // strategy; on the SDK timer thread, which may collect the device facts.
    gAppLaunchTimer = AnaTimerService::sharedInstance().scheduleTimer(
        kAppLaunchDelayMs, false, [] { EventRecordHandler::getDefaultHandler().recordAppLaunchEvent(); });
    return true;
}

// Starts analytics for a host that does the sending itself. The speed module is not added and no
// launch event is scheduled, unlike the networked start.
bool AnalyticsInterface::enableAnalyticsWithoutNetwork(const char* userId, const char* gatewayIP) {
    Analytics& analytics = Analytics::getDefualtAnalytics();
    if (!AddModulesUnlessEnabled(analytics, false)) {
        return false;
    }
    // The crash and event modules each get a strategy with its constructor's defaults, and they
    // get it before analytics is switched on.
    const std::shared_ptr<AnaLocalStrategy> strategy = analytics.localStrategy();
    for (int32_t key : {AnalyticsModule::kCrashModuleKey, AnalyticsModule::kEventModuleKey}) {
        strategy->addModuleStrategy(std::make_shared<AnaModuleStrategy>(key));
    }
    analytics.enableAnlytics(Analytics::kWorkTypeWithoutNetwork, Text(userId), Text(gatewayIP));
    return true;
}

bool AnalyticsInterface::enableCrashReport(bool enable) {
    return SwitchModule(AnalyticsCrashModule::sharedInstance(), enable);
}

bool AnalyticsInterface::enableEventRecord(bool enable) {
    return SwitchModule(AnalyticsEventModule::sharedInstance(), enable);
}

bool AnalyticsInterface::enableSpeedTrack(bool enable) {
    return SwitchModule(AnalyticsSpeedModule::sharedInstance(), enable);
}

// Needs no earlier enable, unlike the module switches above, and always returns true.
bool AnalyticsInterface::enableModuleFunctionBeforeSeverStrategy(bool enable) {
    Analytics::getDefualtAnalytics().setEnableBeforeServerStrategy(enable);
    return true;
}

bool AnalyticsInterface::enableNetFlowRecord(bool enable) {
    Analytics::getDefualtAnalytics().setSdkMonitorEnabled(enable);
    return true;
}

namespace {

// The host's getters are 32-bit; a larger count stops at the top rather than wrapping negative.
int32_t NetFlowSaturated(int64_t bytes) {
    // The minimum is taken in 64 bits, before the cast. A count of 3000000000 comes out as
    // 2147483647, where a bare cast would typically give -1294967296.
    return static_cast<int32_t>(std::min<int64_t>(bytes, std::numeric_limits<int32_t>::max()));
}

} // namespace

int32_t AnalyticsInterface::getCurrentMonthTotalNetFlow() {
    return NetFlowSaturated(AnaNetFlowRecorder::sharedInstance().totalFlow());
}

int32_t AnalyticsInterface::getToDayUsedNetFlow() {
    return NetFlowSaturated(AnaNetFlowRecorder::sharedInstance().toDayFlow());
}

// The running totals and the persisted ones are cleared by separate calls. Clearing only the first
// would leave the old counts in storage.
bool AnalyticsInterface::cleanNetFlowData() {
    AnaNetFlowRecorder& recorder = AnaNetFlowRecorder::sharedInstance();
    recorder.clean();
    recorder.cleanPersistData();
    return true;
}

bool AnalyticsInterface::setDayMaxUpFlow(int32_t maxUpFlow) {
    AnaNetFlowRecorder::sharedInstance().setMaxDayFlow(maxUpFlow);
    return true;
}

// Null or empty also removes an address set by an earlier call.
bool AnalyticsInterface::setAnalyticsServer(const char* url) {
    // An empty address could never be reached: it leaves the strategies' own addresses in force.
    Analytics::getDefualtAnalytics().setTestServerUrl(!IsEmpty(url) ? std::optional<std::string>(url)
                                                                    : std::nullopt);
    return true;
}

// The work type is fixed by the enable call, so this succeeds only after enableAnalytics and is
// refused before it or in the mode without network.
bool AnalyticsInterface::registAnaUploadConfirmer(std::shared_ptr<AnaUploadConformer> confirmer) {
    if (Analytics::getDefualtAnalytics().workType() != Analytics::kWorkTypeNetworked) {
        return false;
    }
    AnalyticsNetwokHandler::setUploadConfirmer(std::move(confirmer));
    return true;
}

namespace {

// The host sends for itself only when the client has no network of its own.
bool HostSends() {
    return Analytics::getDefualtAnalytics().workType() == Analytics::kWorkTypeWithoutNetwork;
}

} // namespace

// The three uploader getters return null unless the host sends for itself, so the host has to test
// the result. The pointers are to singletons and must not be deleted.
AnaUploader* AnalyticsInterface::getMixDataUploader() {
    return HostSends() ? &AnaMixDataUploader::sharedInstance() : nullptr;
}

AnaUploader* AnalyticsInterface::getRealTimeEventDataUploader() {
    return HostSends() ? &AnaRealTimeEventUploader::sharedInstance() : nullptr;
}

AnaUploader* AnalyticsInterface::getCrashDataUploader() {
    return HostSends() ? &CrashReporter::sharedInstance() : nullptr;
}

// The notifier is passed on as a plain pointer and nothing here takes ownership of it. In the
// networked mode the call is refused and the listener in force stays.
bool AnalyticsInterface::registMixDataUploadNotifier(AnaUplaodNotifier* notifier) {
    if (!HostSends()) {
        return false;
    }
    AnaMixDataUploader::sharedInstance().setMaxSizeDataListener(notifier);
    return true;
}

// This replaces the one listener of the real-time batch, the same slot that an uploader takes when
// it listens for a full batch.
bool AnalyticsInterface::registRealTimeEventDataUploadNotifier(AnaUplaodNotifier* notifier) {
    if (!HostSends()) {
        return false;
    }
    AnaRealTimeEventHandler::sharedInstance().setMaxSizeDataListener(notifier);
    return true;
}

// The three lifecycle calls do nothing here and report success.
bool AnalyticsInterface::onAppLaunch() {
    return true;
}

bool AnalyticsInterface::onAppEnterBackGround() {
    return true;
}

bool AnalyticsInterface::onAppResuemed() {
    return true;
}

// The buffered path: the record waits in memory for the store writer. False means the event module
// is off or the handler refused the report, for instance for an empty name or a reached day limit.
bool AnalyticsInterface::onUserAction(const std::string& name, bool isSucceed, int32_t elapse, int32_t size,
                                      const Params& params) {
    return GateEvent("onUserAction", &EventRecordHandler::recordUserEvent, name, isSucceed, elapse, size,
                     params);
}

// The real-time path: the record joins the batch in memory, and the upload happens on another
// thread.
bool AnalyticsInterface::onDirectUserAction(const std::string& name, bool isSucceed, int32_t elapse,
                                            int32_t size, const Params& params) {
    return GateEvent("onDirectUserAction", &EventRecordHandler::recordUserEventAndUpload, name, isSucceed,
                     elapse, size, params);
}

// Reports of one name are merged into a single record held before the store writer, so frequent
// events cost one record instead of many.
bool AnalyticsInterface::onMergeUserAction(const std::string& name, bool isSucceed, int32_t elapse,
                                           int32_t size, const Params& params) {
    return GateEvent("onMergeUserAction", &EventRecordHandler::recordAndMergeUserEvent, name, isSucceed,
                     elapse, size, params);
}

// Merges by name as well, but within the real-time batch.
bool AnalyticsInterface::onMergeRealTimeUserAction(const std::string& name, bool isSucceed, int32_t elapse,
                                                   int32_t size, const Params& params) {
    return GateEvent("onMergeRealTimeUserAction", &EventRecordHandler::recordAndMergeUserEventAndUpload, name,
                     isSucceed, elapse, size, params);
}

// The named reports are shorthands with a fixed event name. This one and the two after it go the
// real-time way, and tests see them recorded as onDirectUserAction with the name "login".
bool AnalyticsInterface::onLogin(bool isSucceed, int32_t elapse, int32_t size, const Params& params) {
    return onDirectUserAction("login", isSucceed, elapse, size, params);
}

bool AnalyticsInterface::onUploadPicture(bool isSucceed, int32_t elapse, int32_t size, const Params& params) {
    return onDirectUserAction("uploadpicture", isSucceed, elapse, size, params);
}

bool AnalyticsInterface::onWriteBlog(bool isSucceed, int32_t elapse, int32_t size, const Params& params) {
    return onDirectUserAction("writeblog", isSucceed, elapse, size, params);
}

// From here on the named reports take the buffered path, so they reach the store before they can
// be uploaded.
bool AnalyticsInterface::onStart(bool isSucceed, int32_t elapse, int32_t size, const Params& params) {
    return onUserAction("start", isSucceed, elapse, size, params);
}

bool AnalyticsInterface::onWrite(bool isSucceed, int32_t elapse, int32_t size, const Params& params) {
    return onUserAction("write", isSucceed, elapse, size, params);
}

bool AnalyticsInterface::onRefresh(bool isSucceed, int32_t elapse, int32_t size, const Params& params) {
    return onUserAction("refresh", isSucceed, elapse, size, params);
}

bool AnalyticsInterface::onRender(bool isSucceed, int32_t elapse, int32_t size, const Params& params) {
    return onUserAction("render", isSucceed, elapse, size, params);
}

// The key goes into the model's app id. The value given to setAppId is a different field, so the
// two calls do not overwrite each other.
void AnalyticsInterface::setAppKey(const char* appKey) {
    AnaModel::getDefualtAnaModel().setAppId(OrFallback(appKey, kUnknown));
}

void AnalyticsInterface::setGUID(const char* guid) {
    AnaModel::getDefualtAnaModel().setGuid(OrFallback(guid, kUnknown));
    // A crash from now on names the new one.
    CrashReporter::sharedInstance().refreshFacts();
}

// An empty id falls back to the anonymous user instead of clearing the field. The value is the one
// sent as A1 in an event's value text.
void AnalyticsInterface::setUserId(const char* userId) {
    AnaModel::getDefualtAnaModel().setQua(OrFallback(userId, kAnonymousUser));
    CrashReporter::sharedInstance().refreshFacts();
}

// Stored in the model's reserved field. An empty text is ignored, so it cannot erase an earlier
// value, whereas the setters with a fallback replace it.
void AnalyticsInterface::setAppId(const char* appId) {
    if (!IsEmpty(appId)) {
        AnaModel::getDefualtAnaModel().setReserved(std::string(appId));
    }
}

void AnalyticsInterface::setGameCPAppId(const char* appId) {
    AnaModel::getDefualtAnaModel().setGameAppid(OrFallback(appId, kUnknown));
}

void AnalyticsInterface::setUserDefinedId(const char* userDefinedId) {
    AnaModel::getDefualtAnaModel().setUserDefinedId(OrFallback(userDefinedId, kUnknown));
}

void AnalyticsInterface::setNUVID(const char* nuvid) {
    AnaModel::getDefualtAnaModel().setNuvid(OrFallback(nuvid, kUnknown));
}

void AnalyticsInterface::setChannelId(const char* channelId) {
    AnaModel::getDefualtAnaModel().setChannel_id(OrFallback(channelId, kUnknown));
}

void AnalyticsInterface::setContact(const char* contact) {
    if (!IsEmpty(contact)) {
        AnaModel::getDefualtAnaModel().setContact(std::string(contact));
    }
}

// Sets the app id together with the bundle id, so it overrides an earlier setAppKey, and a later
// setAppKey overrides it in turn. The last call decides.
void AnalyticsInterface::setBundleId(const char* bundleId) {
    if (!IsEmpty(bundleId)) {
        AnaModel& model = AnaModel::getDefualtAnaModel();
        model.setAppId(std::string(bundleId));
        model.setBundleId(std::string(bundleId));
    }
}

// This is the version that goes out as prod_ver in event values, and the check of the store
// against the application version makes it worth setting before the store opens.
void AnalyticsInterface::setBundleVersion(const char* bundleVersion) {
    if (!IsEmpty(bundleVersion)) {
        AnaModel::getDefualtAnaModel().setAppVersion(std::string(bundleVersion));
    }
}

// New event records carry this address as their source address; those already made keep theirs.
void AnalyticsInterface::setGatewayIp(const char* gatewayIp) {
    if (!IsEmpty(gatewayIp)) {
        AnaModel::getDefualtAnaModel().setGatewayIP(std::string(gatewayIp));
    }
}

// Takes the store through the getter that does not open it, so that the directory can be set
// before a first opening.
bool AnalyticsInterface::setDBPath(const std::string& directory) {
    return AnaSqlitePersistHandler::getDefaultHandlerWithOutInitDB()->setDBPathStr(directory);
}

// Moves the store to the directory and opens it there at once. If that fails, the error is left to
// resetDBWithNewPath to fill in and the version check is not made.
bool AnalyticsInterface::setDBPathAndReBuild(const std::string& directory, AnaError* error) {
    AnaSqlitePersistHandler* store = AnaSqlitePersistHandler::getDefaultHandlerWithOutInitDB();
    if (!store->resetDBWithNewPath(directory, error)) {
        return false;
    }
    // The process's one check against the application version belongs to the store's first
    // opening, as with an opening on first use: left to a reopening later in the run (after the
    // close on going to the background), it would drop every record written since.
    store->checkDBEnv();
    return true;
}

// Open only to a host that sends for itself. Limits out of range are skipped without a failure, so
// true means the strategy was saved, not that both numbers were taken.
bool AnalyticsInterface::setStrategyForMaxPkgSize(int32_t maxPkgSize, int32_t dbMaxSize) {
    Analytics& analytics = Analytics::getDefualtAnalytics();
    if (analytics.workType() != Analytics::kWorkTypeWithoutNetwork) {
        return false;
    }
    const std::shared_ptr<AnaLocalStrategy> strategy = analytics.localStrategy();
    if (dbMaxSize >= AnaLocalStrategy::kMinDbMaxSize && dbMaxSize <= AnaLocalStrategy::kMaxDbMaxSize) {
        strategy->setDbMaxSize(dbMaxSize);
    }
    // The uploader keeps only what it can take (20 to 100).
    AnaMixDataUploader::sharedInstance().setMaxPkgSize(maxPkgSize);
    AnaError error;
    // Saves the strategy so that the limit is there in a later run. If this fails the call returns
    // false, but the values already set stay in force in memory.
    if (!AnaSqlitePersistHandler::getDefaultHandler()->updateObject(strategy, &error)) {
        r3aLog("ERROR: update local strategy meet error %s", error.description.c_str());
        return false;
    }
    return true;
}

// The result is true even if the count is ignored. Zero is accepted, and the upper end is
// kRealTimeMaxCountLimit.
bool AnalyticsInterface::setRealTimeEventUploaMaxCount(int32_t maxCount) {
    // A negative count would read as a batch that never fills.
    if (maxCount >= 0 && maxCount <= kRealTimeMaxCountLimit) {
        AnaRealTimeEventHandler::sharedInstance().setRealEventMaxCount(maxCount);
    }
    return true;
}

// Zero or a negative duration is ignored and the earlier one stays, though the result is still
// true.
bool AnalyticsInterface::setRealTimeEventUploadDuration(int32_t minutes) {
    if (minutes > 0) {
        AnaRealTimeEventHandler::sharedInstance().setRealEventDuration(minutes);
    }
    return true;
}

// Gives the live list and not a copy, so later reports and the next reset change what the caller
// sees.
const std::vector<AnalyticsInterface::Call>& AnalyticsInterface::CallsForTesting() {
    return TheRecorder().calls;
}

std::string AnalyticsInterface::UserIdForTesting() {
    return AnaModel::getDefualtAnaModel().qua().value_or("");
}

// Brings the singletons behind this interface back to a start state and turns call recording on.
// Tests need it before they can read any calls.
void AnalyticsInterface::ResetForTesting() {
    // Queued operations may still use the modules and the model, so they finish before anything is
    // reset.
    AnalyticsOperationCenter::sharedInstance().waitUntilAllOperationsAreFinished();
    Analytics::resetForTesting();
    for (AnalyticsModule* module : std::initializer_list<AnalyticsModule*>{
             &AnalyticsCrashModule::sharedInstance(), &AnalyticsEventModule::sharedInstance(),
             &AnalyticsSpeedModule::sharedInstance()}) {
        module->resetForTesting();
    }
    // The exchange takes the timer id and leaves zero in one step, so a launch event pending from
    // an earlier enable is stopped and its id is not used a second time.
    AnaTimerService::sharedInstance().invalidate(gAppLaunchTimer.exchange(0));
    AnaRealTimeEventHandler::resetForTesting();
    AnalyticsNetwokHandler::setUploadConfirmer(nullptr);
    AnaModel::getDefualtAnaModel().setQua(std::string(kAnonymousUser));
    Recorder& recorder = TheRecorder();
    std::lock_guard<std::mutex> lock(recorder.mutex);
    recorder.recording = true;
    recorder.calls.clear();
}

namespace {

// Queues one of the runner's test lists on the operation center; an empty list is logged instead.
bool QueueSpeedTests(const std::vector<std::string>& list, const char* emptyLog,
                     bool (SpeedTrackHandler::*test)(const std::vector<std::string>&)) {
    // An empty list is refused on the caller's thread, so no operation is queued for nothing.
    if (list.empty()) {
        r3aLog("%s", emptyLog);
        return false;
    }
    // The list is captured by value because the operation may run after the caller's vector is
    // gone. True therefore means that the tests were queued; their outcome is not known yet.
    AnalyticsOperationCenter::sharedInstance().addOperation(
        [list, test] { (SpeedTrackHandler::getDefaultHandler().*test)(list); });
    return true;
}

} // namespace

bool AnalyticsInterface::testSpeedIp(const std::vector<std::string>& ipList) {
    return QueueSpeedTests(ipList, "ERROR: No ipList", &SpeedTrackHandler::testSpeedIp);
}

bool AnalyticsInterface::testSpeedDomain(const std::vector<std::string>& domainList) {
    return QueueSpeedTests(domainList, "ERROR: No domainList", &SpeedTrackHandler::testSpeedDomain);
}

bool AnalyticsInterface::testSpeedHost(const std::vector<std::string>& hostList) {
    return QueueSpeedTests(hostList, "ERROR: No hostList", &SpeedTrackHandler::testSpeedHost);
}

// Zero is a valid limit and is passed on. A negative count is ignored and the earlier limit stays,
// with true returned in both cases.
bool AnalyticsInterface::setDayMaxSpeedTrackCount(int32_t count) {
    if (count >= 0) {
        SpeedTrackHandler::getDefaultHandler().setMaxDaySpeedTrackCount(count);
    }
    return true;
}
