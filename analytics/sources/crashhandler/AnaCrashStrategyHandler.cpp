/*
 * Sends the crash strategy query and passes crash strategies found in answers to
 * AnaCrashStrategyProcesser. Answers come in through finishWithResponse, or directly through
 * processStrategy and processMixStrategy; each path checks command 302 and the object's type
 * before handing it on. This class keeps no strategy itself.
 */
#include "AnaCrashStrategyHandler.h"

#include "AnaCrashStrategy.h"
#include "AnaCrashStrategyProcesser.h"
#include "AnaNetWorkHandlerQueue.h"
#include "AnaRequestDataPackage.h"
#include "AnalyticsCrashModule.h"
#include "AnalyticsStrategyQueryHandler.h"
#include "NSMixPackage.h"
#include "NSResponsePackage.h"

AnaCrashStrategyHandler& AnaCrashStrategyHandler::sharedInstance() {
    // The initialiser runs once even with several threads calling, so the class is registered
    // before any caller can start a query through this instance.
    static AnaCrashStrategyHandler* const instance = [] {
        AnaNetWorkHandlerQueue::sharedInstance().registHandlerClass<AnaCrashStrategyHandler>(kHandlerKey);
        return new AnaCrashStrategyHandler();
    }();
    return *instance;
}

std::shared_ptr<AnaRequestDataPackage> AnaCrashStrategyHandler::buildStrategyQuery() const {
    return AnaModuleStrategyQueryRequest(kQueryCmd, kHandlerKey, AnalyticsCrashModule::sharedInstance().serverAddress());
}

bool AnaCrashStrategyHandler::startStrategyQuery() {
    return AnaQueueModuleStrategyQuery(kQueryCmd, kHandlerKey, AnalyticsCrashModule::sharedInstance().serverAddress());
}

// True means the answer was accepted, not that a strategy took effect: another command, a 302 with
// a different body, and a strategy the processer refuses all give true.
bool AnaCrashStrategyHandler::processStrategy(const std::shared_ptr<NSResponsePackage>& response) {
    if (!response) {
        return false;
    }
    if (response->cmd != kAnswerCmd) {
        return true;
    }
    if (std::dynamic_pointer_cast<AnaCrashStrategy>(response->sBuffer)) {
        AnaCrashStrategyProcesser::sharedInstance().processStrategy(response->sBuffer);
    }
    return true;
}

bool AnaCrashStrategyHandler::processMixStrategy(const std::shared_ptr<NSMixPackage>& package) {
    if (!package || package->mixMap.empty()) {
        return false;
    }
    const auto entry = package->mixMap.find(kAnswerCmd);
    // The cast also covers a null entry. A package whose entries all lie under other commands
    // returns true with nothing applied.
    if (entry != package->mixMap.end() && std::dynamic_pointer_cast<AnaCrashStrategy>(entry->second)) {
        AnaCrashStrategyProcesser::sharedInstance().processStrategy(entry->second);
    }
    return true;
}

void AnaCrashStrategyHandler::finishWithResponse(std::shared_ptr<NSResponsePackage> response) {
    // An unusable answer stops here, so the strategy in force is left alone.
    if (!AnaStrategyAnswerUsable(response, kHandlerKey)) {
        return;
    }
    processStrategy(response);
}

void AnaCrashStrategyHandler::failWithResponse(const AnaError& error) {
    AnaStrategyLogFailure(error, kHandlerKey);
}
