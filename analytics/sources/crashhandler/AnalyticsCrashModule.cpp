/*
 * Ties the crash module's on and off switch to crash capture and holds the crash strategy in
 * force. First use of the shared instance makes the registrations that let crash records and
 * strategies be stored, decoded and processed. Enabling loads the stored strategy if none is in
 * memory; later answers replace it through setStrategy, with mStrategyMutex guarding the pointer.
 */
#include "AnalyticsCrashModule.h"

#include "AnaCrashStrategy.h"
#include "AnaCrashStrategyHandler.h"
#include "AnaCrashStrategyProcesser.h"
#include "AnaModel.h"
#include "AnaProtocolDataRegister.h"
#include "AnaStrategyProcessFactory.h"
#include "AnaStrategyRows.h"
#include "AnaUserInfoUploadHandler.h"
#include "AnalyticsStrategyQueryHandler.h"
#include "CrashHandler.h"
#include "CrashReporter.h"
#include "NSExpUpload.h"

AnalyticsCrashModule& AnalyticsCrashModule::sharedInstance() {
    // Never destroyed: the engine and the strategy code may reach it until the process ends.
    static AnalyticsCrashModule* const instance = [] {
        // The store rebuilds crash records from their rows once the module exists.
        NSExpUpload::registerPersistType();
        // Nothing called in this initialiser may call AnalyticsCrashModule::sharedInstance(),
        // since re-entering a static's initialisation is undefined behaviour. The processer looks
        // the module up only when it handles a strategy, not when it is created.
        AnaStrategyProcessFactory::sharedInstance().registProcesser(&AnaCrashStrategyProcesser::sharedInstance());
        AnaCrashStrategy::registerPersistType();
        AnaProtocolDataRegister::sharedInstance().registResponseObjectType<AnaCrashStrategy>(
            AnaCrashStrategy::kAnswerCmd);
        return new AnalyticsCrashModule();
    }();
    return *instance;
}

void AnalyticsCrashModule::onLocalServiceStart() {
    CrashReporter::sharedInstance().convertPendingCrashes();
}

void AnalyticsCrashModule::onEnabledChanged(bool enabled) {
    CrashReporter& reporter = CrashReporter::sharedInstance();
    if (enabled) {
        // Loading comes before install so that the reporter's merge decision can find the stored
        // strategy once capture is on. Switching off leaves the strategy in memory.
        fetchCrashStrategyFormDB();
        reporter.install(AnaModel::getDefualtAnaModel().qua());
        CrashHandler::sharedInstance().initStatistics();
    } else {
        reporter.uninstall();
    }
}

void AnalyticsCrashModule::resetForTesting() {
    AnalyticsModule::resetForTesting();
    CrashReporter::sharedInstance().resetForTesting();
    AnaUserInfoUploadHandler::resetForTesting();
    // With the pointer cleared, the next fetchCrashStrategyFormDB goes back to the store.
    setStrategy(nullptr);
}

bool AnalyticsCrashModule::needStrategy() const {
    return AnaModuleNeedsStrategy(kKey, strategy() != nullptr);
}

bool AnalyticsCrashModule::queryStrategy() {
    // The result is dropped, so callers cannot tell from the true below whether a query was
    // queued; without an address none is.
    AnaCrashStrategyHandler::sharedInstance().startStrategyQuery();
    return true;
}

std::shared_ptr<AnaCrashStrategy> AnalyticsCrashModule::getCurrDBStrategy() {
    // Asking for up to 10 rows instead of one is what exposes duplicates: with 3 stored, all are
    // deleted and the result is null.
    return std::dynamic_pointer_cast<AnaCrashStrategy>(
        AnaTheOneStoredStrategy(AnaCrashStrategy::kPersistType, kStoredStrategyLookup, "CrashStrategy"));
}

bool AnalyticsCrashModule::fetchCrashStrategyFormDB() {
    // A strategy in memory wins over the stored copy, so enabling the module again does not undo a
    // newer answer.
    if (strategy()) {
        return true;
    }
    if (std::shared_ptr<AnaCrashStrategy> stored = getCurrDBStrategy()) {
        setStrategy(std::move(stored));
    }
    return true;
}

std::shared_ptr<AnaCrashStrategy> AnalyticsCrashModule::strategy() const {
    // The lock covers copying the pointer, not later use of the object; a caller's copy stays
    // valid after setStrategy puts another in place.
    std::lock_guard<std::mutex> lock(mStrategyMutex);
    return mStrategy;
}

void AnalyticsCrashModule::setStrategy(std::shared_ptr<AnaCrashStrategy> strategy) {
    std::lock_guard<std::mutex> lock(mStrategyMutex);
    mStrategy = std::move(strategy);
}
