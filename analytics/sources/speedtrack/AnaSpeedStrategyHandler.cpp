#include "AnaSpeedStrategyHandler.h"

#include "AnaNetWorkHandlerQueue.h"
#include "AnaRequestDataPackage.h"
#include "AnaSpeedStrategyProcesser.h"
#include "AnalyticsSpeedModule.h"
#include "AnalyticsStrategyQueryHandler.h"
#include "NSResponsePackage.h"
#include "NSSpeedMonitorSource.h"

AnaSpeedStrategyHandler& AnaSpeedStrategyHandler::sharedInstance() {
    static AnaSpeedStrategyHandler* const instance = [] {
        AnaNetWorkHandlerQueue::sharedInstance().registHandlerClass<AnaSpeedStrategyHandler>(kHandlerKey);
        return new AnaSpeedStrategyHandler();
    }();
    return *instance;
}

std::shared_ptr<AnaRequestDataPackage> AnaSpeedStrategyHandler::buildStrategyQuery() const {
    return AnaModuleStrategyQueryRequest(kQueryCmd, kHandlerKey,
                                         AnalyticsSpeedModule::sharedInstance().uploadUrl());
}

bool AnaSpeedStrategyHandler::startStrategyQuery() {
    return AnaQueueModuleStrategyQuery(kQueryCmd, kHandlerKey,
                                       AnalyticsSpeedModule::sharedInstance().uploadUrl());
}

bool AnaSpeedStrategyHandler::processStrategy(const std::shared_ptr<NSResponsePackage>& response) {
    if (!response) {
        return false;
    }
    if (response->cmd != kAnswerCmd) {
        return true;
    }
    if (std::dynamic_pointer_cast<NSSpeedMonitorSource>(response->sBuffer)) {
        AnaSpeedStrategyProcesser::sharedInstance().processStrategy(response->sBuffer);
    }
    return true;
}

void AnaSpeedStrategyHandler::finishWithResponse(std::shared_ptr<NSResponsePackage> response) {
    if (!AnaStrategyAnswerUsable(response, kHandlerKey)) {
        return;
    }
    processStrategy(response);
    // Also after an answer of another command: the target set in force may be run.
    AnalyticsSpeedModule::sharedInstance().executeFunction();
}

void AnaSpeedStrategyHandler::failWithResponse(const AnaError& error) {
    AnaStrategyLogFailure(error, kHandlerKey);
}
