#include "AnaEventStrategyHandler.h"

#include "AnaEventStrategy.h"
#include "AnaEventStrategyProcesser.h"
#include "AnaLocalStrategy.h"
#include "AnaNetWorkHandlerQueue.h"
#include "AnaRequestDataPackage.h"
#include "Analytics.h"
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
    std::optional<std::string> address = AnalyticsEventModule::sharedInstance().uploadUrl();
    if (!address) {
        const std::shared_ptr<AnaLocalStrategy> strategy = Analytics::getDefualtAnalytics().localStrategy();
        address = strategy ? strategy->url() : std::nullopt;
    }
    if (!address) {
        return nullptr;
    }
    return AnaStrategyQueryRequest(kQueryCmd, kHandlerKey, std::move(address));
}

bool AnaEventStrategyHandler::startStrategyQuery() {
    std::shared_ptr<AnaRequestDataPackage> request = buildStrategyQuery();
    if (!request) {
        // No server is known: the strategy in force (or none) stays.
        return false;
    }
    return AnaNetWorkHandlerQueue::sharedInstance().addRequest(std::move(request)) != nullptr;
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
