#include "AnaSpeedStrategyHandler.h"

#include "AnaLocalStrategy.h"
#include "AnaNetWorkHandlerQueue.h"
#include "AnaRequestDataPackage.h"
#include "AnaSpeedStrategyProcesser.h"
#include "Analytics.h"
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
    std::optional<std::string> address = AnalyticsSpeedModule::sharedInstance().uploadUrl();
    if (!address) {
        const std::shared_ptr<AnaLocalStrategy> strategy = Analytics::getDefualtAnalytics().localStrategy();
        address = strategy ? strategy->url() : std::nullopt;
    }
    if (!address) {
        return nullptr;
    }
    return AnaStrategyQueryRequest(kQueryCmd, kHandlerKey, std::move(address));
}

bool AnaSpeedStrategyHandler::startStrategyQuery() {
    std::shared_ptr<AnaRequestDataPackage> request = buildStrategyQuery();
    if (!request) {
        // No server is known: the target set in force (or none) stays.
        return false;
    }
    return AnaNetWorkHandlerQueue::sharedInstance().addRequest(std::move(request)) != nullptr;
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
