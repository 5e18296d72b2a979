#include "AnaEventStrategyHandler.h"

#include "AnaEventStrategy.h"
#include "AnaEventStrategyProcesser.h"
#include "AnaNetWorkHandlerQueue.h"
#include "AnaRequestDataPackage.h"
#include "AnalyticsEventModule.h"
#include "AnalyticsStrategyQueryHandler.h"
#include "NSResponsePackage.h"

AnaEventStrategyHandler& AnaEventStrategyHandler::sharedInstance() {
    static AnaEventStrategyHandler* const instance = [] {
        AnaNetWorkHandlerQueue::sharedInstance().registHandlerClass<AnaEventStrategyHandler>(kHandlerKey);
        return new AnaEventStrategyHandler();
    }();
    return *instance;
}

std::shared_ptr<AnaRequestDataPackage> AnaEventStrategyHandler::buildStrategyQuery() const {
    return AnaModuleStrategyQueryRequest(kQueryCmd, kHandlerKey, AnalyticsEventModule::sharedInstance().uploadUrl());
}

bool AnaEventStrategyHandler::startStrategyQuery() {
    return AnaQueueModuleStrategyQuery(kQueryCmd, kHandlerKey, AnalyticsEventModule::sharedInstance().uploadUrl());
}

bool AnaEventStrategyHandler::processStrategy(const std::shared_ptr<NSResponsePackage>& response) {
    if (!response) {
        return false;
    }
    if (response->cmd != kAnswerCmd) {
        return true;
    }
    if (std::dynamic_pointer_cast<AnaEventStrategy>(response->sBuffer)) {
        AnaEventStrategyProcesser::sharedInstance().processStrategy(response->sBuffer);
    }
    return true;
}

void AnaEventStrategyHandler::finishWithResponse(std::shared_ptr<NSResponsePackage> response) {
    if (!AnaStrategyAnswerUsable(response, kHandlerKey)) {
        return;
    }
    processStrategy(response);
}

void AnaEventStrategyHandler::failWithResponse(const AnaError& error) {
    AnaStrategyLogFailure(error, kHandlerKey);
}
