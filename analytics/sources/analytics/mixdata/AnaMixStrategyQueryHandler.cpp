/*
 * Replaces separate strategy queries with one combined query and hands its answer to the strategy
 * processers. Modules register with the shared instance; executeQuery lets getMixQueryKey pick a
 * command and queues a request that carries kHandlerKey. The answer arrives in finishWithResponse,
 * which applies the entries and then runs the speed module. Registrations and the query table are
 * guarded by mModulesMutex; the answer path reads neither, so it also works on an instance where
 * no module was ever registered.
 */
#include "AnaMixStrategyQueryHandler.h"

#include "AnaLocalStrategy.h"
#include "AnaMixDataUploader.h"
#include "AnaNetWorkHandlerQueue.h"
#include "AnaRequestDataPackage.h"
#include "AnaStrategyProcessFactory.h"
#include "AnaStrategyProcesser.h"
#include "Analytics.h"
#include "AnalyticsModule.h"
#include "AnalyticsStrategyQueryHandler.h"
#include "NSMixPackage.h"
#include "NSResponsePackage.h"
#include "r3aLog.h"

namespace {

// The module strategies a combined answer may carry and this client applies.
constexpr int32_t kMixEventStrategyCmd = 301;
constexpr int32_t kMixSpeedStrategyCmd = 303;

} // namespace

bool AnaMixApplyModuleStrategies(const std::shared_ptr<NSMixPackage>& package, const char* missingProcesserLog) {
    if (!package || package->mixMap.empty()) {
        return false;
    }
    for (const auto& [cmd, entry] : package->mixMap) {
        // An entry for another command, such as 302, is skipped even when a processer for it
        // exists.
        if (cmd != kMixEventStrategyCmd && cmd != kMixSpeedStrategyCmd) {
            continue;
        }
        AnaStrategyProcesser* processer = AnaStrategyProcessFactory::sharedInstance().getProcesserForKey(cmd);
        if (processer == nullptr) {
            r3aLog("%s", missingProcesserLog);
            // A missing processer costs only its own entry; the remaining ones are still applied.
            continue;
        }
        processer->processStrategy(entry);
    }
    // True says only that the package had entries: one holding just 302 applies nothing and still
    // gets here.
    return true;
}

void AnaMixRunSpeedModule() {
    for (AnalyticsModule* module : Analytics::getDefualtAnalytics().anaModules()) {
        if (module->moduleKey() == AnalyticsModule::kSpeedModuleKey) {
            module->executeFunction();
        }
    }
}

AnaMixStrategyQueryHandler& AnaMixStrategyQueryHandler::sharedInstance() {
    // The static initialiser runs once even when several threads arrive together, and the instance
    // is never deleted, so references to it stay valid until the process ends.
    static AnaMixStrategyQueryHandler* const instance = [] {
        AnaNetWorkHandlerQueue::sharedInstance().registHandlerClass<AnaMixStrategyQueryHandler>(kHandlerKey);
        auto* handler = new AnaMixStrategyQueryHandler();
        // This call fills mMixQueries; without it the table is empty and getMixQueryKey finds no
        // command for any module.
        handler->resetForTesting();
        return handler;
    }();
    return *instance;
}

void AnaMixStrategyQueryHandler::resetForTesting() {
    std::lock_guard<std::mutex> lock(mModulesMutex);
    mModules.clear();
    mMixQueries = {{kMixQueryCmd, {AnalyticsModule::kSpeedModuleKey, AnalyticsModule::kEventModuleKey}}};
}

bool AnaMixStrategyQueryHandler::registModule(AnalyticsModule* module) {
    if (module == nullptr) {
        r3aLog("ERROR: AnaMixStrategyQueryHandler registModule failed for moudle is nil");
        return false;
    }
    std::lock_guard<std::mutex> lock(mModulesMutex);
    // emplace leaves an existing entry alone, so on a duplicate key the module registered first
    // stays.
    if (!mModules.emplace(module->moduleKey(), module).second) {
        r3aLog("ERROR: already registed moudle with key %d", module->moduleKey());
        return false;
    }
    return true;
}

bool AnaMixStrategyQueryHandler::removeModule(AnalyticsModule* module) {
    if (module == nullptr) {
        r3aLog("ERROR: AnaMixStrategyQueryHandler removeModule failed for moudle is nil");
        return false;
    }
    std::lock_guard<std::mutex> lock(mModulesMutex);
    if (mModules.erase(module->moduleKey()) == 0) {
        r3aLog("ERROR: already removed moudle with key %d", module->moduleKey());
        return false;
    }
    return true;
}

bool AnaMixStrategyQueryHandler::supportMixStrategyQuery(int32_t moduleKey) const {
    return getMixQueryKey(moduleKey) != -1;
}

int32_t AnaMixStrategyQueryHandler::getMixQueryKey(int32_t moduleKey) const {
    std::lock_guard<std::mutex> lock(mModulesMutex);
    // Below two modules a combined query saves nothing, so the table is not consulted.
    if (mModules.size() < 2) {
        return -1;
    }
    for (const auto& [cmd, keys] : mMixQueries) {
        bool covers = false;
        bool allRegistered = true;
        for (int32_t key : keys) {
            covers = covers || key == moduleKey;
            allRegistered = allRegistered && mModules.count(key) != 0;
        }
        // Both conditions count: events registered with some third module passes the size check,
        // but the speed key is missing, so 204 is not chosen.
        if (covers && allRegistered) {
            return cmd;
        }
    }
    return -1;
}

bool AnaMixStrategyQueryHandler::executeQuery(int32_t moduleKey) {
    // The lock is released again when this returns, so the queue is called without holding
    // mModulesMutex.
    const int32_t cmd = getMixQueryKey(moduleKey);
    if (cmd == -1) {
        return true;
    }
    // The uploader's address wins; the local strategy's is only the fallback.
    std::optional<std::string> address = AnaMixDataUploader::sharedInstance().uploadUrl();
    if (!address) {
        const std::shared_ptr<AnaLocalStrategy> strategy = Analytics::getDefualtAnalytics().localStrategy();
        address = strategy ? strategy->url() : std::nullopt;
    }
    if (!address) {
        return false;
    }
    return AnaNetWorkHandlerQueue::sharedInstance().addRequest(
               AnaStrategyQueryRequest(cmd, kHandlerKey, std::move(address))) != nullptr;
}

bool AnaMixStrategyQueryHandler::processStrategy(const std::shared_ptr<NSResponsePackage>& response) {
    if (!response) {
        return false;
    }
    // The result is dropped on purpose of the contract: any response that is not null counts as
    // accepted, even if no entry was applied.
    processMixStrategy(AnaStrategyMixOf(response, kMixAnswerCmd));
    return true;
}

bool AnaMixStrategyQueryHandler::processMixStrategy(const std::shared_ptr<NSMixPackage>& package) {
    return AnaMixApplyModuleStrategies(package, "ERROR: AnaMixStrategyQueryHandler error got strategyProcesser");
}

void AnaMixStrategyQueryHandler::finishWithResponse(std::shared_ptr<NSResponsePackage> response) {
    if (!AnaStrategyAnswerUsable(response, kHandlerKey)) {
        return;
    }
    // The strategies go first, so the speed module starts with the new entries already handed
    // over. An unusable answer does neither.
    processStrategy(response);
    AnaMixRunSpeedModule();
}

void AnaMixStrategyQueryHandler::failWithResponse(const AnaError& error) {
    AnaStrategyLogFailure(error, kHandlerKey);
}
