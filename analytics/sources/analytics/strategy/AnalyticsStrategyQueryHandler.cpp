/*
 * Asks the server for the common strategy and puts the answer into effect. A query is built from
 * the application model and the best known address, then queued under the handler key; its answer
 * arrives in finishWithResponse, which routes it to processers, updates the model and then
 * switches the modules. The timer belongs to the shared instance, while everything else lives in
 * the engine, the model and the registries, so a fresh instance can handle an answer. The free
 * functions give module queries the same request form and answer checks.
 */
#include "AnalyticsStrategyQueryHandler.h"

#include <atomic>

#include "AnaCommonStrategyProcesser.h"
#include "AnaLocalStrategy.h"
#include "AnaModel.h"
#include "AnaModuleStrategy.h"
#include "AnaNetWorkHandlerQueue.h"
#include "AnaRequestDataPackage.h"
#include "AnaStrategyProcessFactory.h"
#include "AnaStrategyProcesser.h"
#include "AnaWallClock.h"
#include "Analytics.h"
#include "AnalyticsModule.h"
#include "NSMixPackage.h"
#include "NSRequestPackage.h"
#include "NSResponsePackage.h"
#include "r3aLog.h"

namespace {

// Kept outside the class so that every instance reports the same count, and atomic because the
// timer and other callers may start queries at once.
std::atomic<uint64_t> gStrategyQueriesStarted{0};

} // namespace

std::shared_ptr<NSRequestPackage> AnaStrategyRequestModel(int32_t cmd, std::shared_ptr<AnaObject> buffer) {
    AnaModel& model = AnaModel::getDefualtAnaModel();
    std::shared_ptr<NSRequestPackage> request =
        NSRequestPackage::initWithData(model.appId().value_or(""), model.appVersion().value_or(""),
                                       model.sdkId().value_or(""), model.sdkVersion().value_or(""), cmd,
                                       std::move(buffer));
    // Unlike the four identity texts, which fall back to empty, these three are assigned only when
    // known, so the request otherwise keeps its own initial values.
    if (const AnaModel::Text os = model.hardwareOs()) {
        request->hardwareOs = *os;
    }
    if (const AnaModel::Text qua = model.qua()) {
        request->qua = *qua;
    }
    if (const AnaModel::Text build = model.appVerbuild()) {
        request->appVerBuild = *build;
    }
    return request;
}

std::shared_ptr<AnaRequestDataPackage> AnaStrategyQueryRequest(int32_t cmd, const char* handlerKey,
                                                               std::optional<std::string> address) {
    auto request = AnaRequestDataPackage::initWithRequestPackage(
        AnaStrategyRequestModel(cmd, nullptr), AnaRequestDataPackage::kPriorityHigh, std::string(handlerKey),
        std::move(address));
    request->needRetry = true;
    return request;
}

std::shared_ptr<AnaRequestDataPackage> AnaModuleStrategyQueryRequest(int32_t cmd, const char* handlerKey,
                                                                     std::optional<std::string> moduleUrl) {
    // Only a missing address falls back to the common strategy; an empty text counts as an
    // address. Neither the test server nor the default address is consulted, unlike in
    // buildStrategyQuery.
    if (!moduleUrl) {
        const std::shared_ptr<AnaLocalStrategy> strategy = Analytics::getDefualtAnalytics().localStrategy();
        moduleUrl = strategy ? strategy->url() : std::nullopt;
    }
    if (!moduleUrl) {
        return nullptr;
    }
    return AnaStrategyQueryRequest(cmd, handlerKey, std::move(moduleUrl));
}

bool AnaQueueModuleStrategyQuery(int32_t cmd, const char* handlerKey, std::optional<std::string> moduleUrl) {
    std::shared_ptr<AnaRequestDataPackage> request = AnaModuleStrategyQueryRequest(cmd, handlerKey, std::move(moduleUrl));
    if (!request) {
        // No server is known: the module's strategy in force (or none) stays.
        return false;
    }
    return AnaNetWorkHandlerQueue::sharedInstance().addRequest(std::move(request)) != nullptr;
}

bool AnaModuleNeedsStrategy(int32_t moduleKey, bool hasStrategy) {
    const std::shared_ptr<AnaLocalStrategy> common = Analytics::getDefualtAnalytics().localStrategy();
    const std::shared_ptr<AnaModuleStrategy> entry = common ? common->getStrategyForKey(moduleKey) : nullptr;
    if (!entry) {
        return false;
    }
    // A module without a strategy asks whatever the flags say. For example, an entry with
    // needDetail false gives true while hasStrategy is false, and false once it is true.
    if (!hasStrategy) {
        return true;
    }
    // An entry can only have come from common, so common is not null here.
    return entry->needDetail() && common->enforceQuery();
}

bool AnaStrategyAnswerUsable(const std::shared_ptr<NSResponsePackage>& response, const char* handlerName) {
    if (!response) {
        r3aLog("ERROR: %s failed with nil rsponse", handlerName);
        return false;
    }
    if (response->result != 0) {
        r3aLog("ERROR: %s failed with  error result code %d ", handlerName, static_cast<int>(response->result));
        return false;
    }
    return true;
}

void AnaStrategyLogFailure(const AnaError& error, const char* handlerName) {
    if (!error.description.empty()) {
        r3aLog("ERROR: %s failed with eror %s", handlerName, error.description.c_str());
    } else {
        r3aLog("ERROR: %s failed with unkown eror", handlerName);
    }
}

std::shared_ptr<NSMixPackage> AnaStrategyMixOf(const std::shared_ptr<NSResponsePackage>& response, int32_t cmd) {
    // Both the command and the buffer's type must match: a mix package under 304 gives null when
    // 305 is asked for, and so does a 305 answer with an empty buffer.
    return response && response->cmd == cmd ? std::dynamic_pointer_cast<NSMixPackage>(response->sBuffer) : nullptr;
}

AnalyticsStrategyQueryHandler& AnalyticsStrategyQueryHandler::sharedInstance() {
    // The initializer runs once, even with several threads calling. It registers the class before
    // the instance exists, so no query started through the shared instance can be queued ahead of
    // its handler.
    static AnalyticsStrategyQueryHandler* const instance = [] {
        AnaNetWorkHandlerQueue::sharedInstance().registHandlerClass<AnalyticsStrategyQueryHandler>(kHandlerKey);
        // Never destroyed: the refresh timer calls it until the process ends.
        return new AnalyticsStrategyQueryHandler();
    }();
    return *instance;
}

std::shared_ptr<AnaRequestDataPackage> AnalyticsStrategyQueryHandler::buildStrategyQuery() const {
    Analytics& engine = Analytics::getDefualtAnalytics();
    std::optional<std::string> address = engine.testServerUrl();
    // Each step runs only when the one before gave no address at all; an empty text that is
    // present ends the search.
    if (!address) {
        const std::shared_ptr<AnaLocalStrategy> strategy = engine.localStrategy();
        address = strategy ? strategy->url() : std::nullopt;
    }
    if (!address) {
        address = AnaLocalStrategy::defaultUploadUrl();
    }
    if (!address) {
        return nullptr;
    }
    return AnaStrategyQueryRequest(kQueryCmd, kHandlerKey, std::move(address));
}

bool AnalyticsStrategyQueryHandler::startStrategyQuery() {
    // Counted before an address is looked for, so a start that queues nothing still adds one.
    ++gStrategyQueriesStarted;
    std::shared_ptr<AnaRequestDataPackage> request = buildStrategyQuery();
    if (!request) {
        // No server is known: this client keeps to itself.
        return false;
    }
    return AnaNetWorkHandlerQueue::sharedInstance().addRequest(std::move(request)) != nullptr;
}

uint64_t AnalyticsStrategyQueryHandler::queriesStarted() const {
    return gStrategyQueriesStarted.load();
}

void AnalyticsStrategyQueryHandler::startRefreshStrategyTask() {
    std::lock_guard<std::mutex> lock(mTimerMutex);
    // Dropping the old timer first means repeated calls leave one timer running, with the period
    // of the latest call.
    if (mRefreshTimer != 0) {
        AnaTimerService::sharedInstance().invalidate(mRefreshTimer);
        mRefreshTimer = 0;
    }
    const std::shared_ptr<AnaLocalStrategy> strategy = Analytics::getDefualtAnalytics().localStrategy();
    // Widened first: a huge interval must not wrap into a short one.
    const int64_t seconds = strategy ? static_cast<int64_t>(strategy->queryInterval()) * 3600 : 0;
    // An interval of 12 gives 43200 seconds and is kept; 0, a negative value or a missing strategy
    // falls below 3600 and becomes 21600.
    mRefreshSeconds = seconds < 3600 ? kDefaultRefreshSeconds : seconds;
    // The callback takes no mTimerMutex on its way through startStrategyQuery, so it cannot block
    // on a thread that is arming or cleaning the timer.
    mRefreshTimer = AnaTimerService::sharedInstance().scheduleTimer(
        mRefreshSeconds * 1000, true, [] { AnalyticsStrategyQueryHandler::sharedInstance().startStrategyQuery(); });
}

// Stops future refreshes only; a query already queued still gets its answer handled.
void AnalyticsStrategyQueryHandler::cleanStrategyQuery() {
    std::lock_guard<std::mutex> lock(mTimerMutex);
    if (mRefreshTimer != 0) {
        AnaTimerService::sharedInstance().invalidate(mRefreshTimer);
        mRefreshTimer = 0;
    }
    mRefreshSeconds = 0;
}

int64_t AnalyticsStrategyQueryHandler::refreshIntervalSeconds() const {
    std::lock_guard<std::mutex> lock(mTimerMutex);
    return mRefreshSeconds;
}

bool AnalyticsStrategyQueryHandler::processStrategy(const std::shared_ptr<NSResponsePackage>& response) {
    if (!response) {
        return false;
    }
    if (const std::shared_ptr<NSMixPackage> package = AnaStrategyMixOf(response, kMixAnswerCmd)) {
        processMixStrategy(package);
        return true;
    }
    // A 305 answer whose buffer is not a mix package also ends here, accepted without effect.
    if (response->cmd != kCommonAnswerCmd) {
        return true;
    }
    // The cast only checks the type. The processer's own result is dropped, so true says that
    // there was an answer, not that it was applied.
    if (std::dynamic_pointer_cast<AnaLocalStrategy>(response->sBuffer)) {
        AnaCommonStrategyProcesser::sharedInstance().processStrategy(response->sBuffer);
    }
    return true;
}

bool AnalyticsStrategyQueryHandler::processMixStrategy(const std::shared_ptr<NSMixPackage>& package) {
    if (!package || package->mixMap.empty()) {
        return false;
    }
    for (const auto& [cmd, entry] : package->mixMap) {
        AnaStrategyProcesser* processer = AnaStrategyProcessFactory::sharedInstance().getProcesserForKey(cmd);
        if (processer == nullptr) {
            r3aLog("ERROR: error got strategyProcesser");
            // One unknown command must not cost the other entries their turn; the method returns
            // true even if none found a processer.
            continue;
        }
        processer->processStrategy(entry);
    }
    return true;
}

void AnalyticsStrategyQueryHandler::finishWithResponse(std::shared_ptr<NSResponsePackage> response) {
    Analytics& engine = Analytics::getDefualtAnalytics();
    if (!AnaStrategyAnswerUsable(response, kHandlerKey)) {
        // A refusal by the server leaves the status as it was; no answer at all is a failure.
        if (!response) {
            engine.setStatus(Analytics::kStatusFailed);
        }
        return;
    }
    // Set before the processers run, so code they call that reads the status already finds the new
    // one. It stays set even if no strategy is applied.
    engine.setStatus(Analytics::kStatusServerStrategy);
    processStrategy(response);
    AnaModel& model = AnaModel::getDefualtAnaModel();
    if (!response->gateWayIp.empty()) {
        model.setGatewayIP(response->gateWayIp);
    }
    if (response->serverTime != 0) {
        // Both times go from milliseconds to whole seconds before subtracting: 10900 against 8100
        // gives 10 - 8 = 2, positive when the server is ahead. A serverTime of 0 leaves the
        // earlier delta alone.
        model.setServerTimeDelta(response->serverTime / 1000 - AnaWallClock::nowMs() / 1000);
    }
    // Runs after processStrategy so that modules are checked against the strategy just applied.
    // The list is a local copy, so both loops visit the same modules.
    const std::vector<AnalyticsModule*> modules = engine.anaModules();
    // Every module is switched before any uploads: an upload may read another module's state.
    for (AnalyticsModule* module : modules) {
        module->checkAndEnable();
    }
    for (AnalyticsModule* module : modules) {
        module->uploadModuleHistoryData();
    }
}

void AnalyticsStrategyQueryHandler::failWithResponse(const AnaError& error) {
    AnaStrategyLogFailure(error, kHandlerKey);
    // The strategy in force and the refresh timer are left alone, so a later refresh can still
    // succeed.
    Analytics::getDefualtAnalytics().setStatus(Analytics::kStatusFailed);
}
