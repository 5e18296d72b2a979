#include "AnaCrashStrategyHandler.h"

#include "AnaNetWorkHandlerQueue.h"
#include "AnaRequestDataPackage.h"
#include "NSMixPackage.h"
#include "NSResponsePackage.h"

AnaCrashStrategyHandler& AnaCrashStrategyHandler::sharedInstance() {
    static AnaCrashStrategyHandler* const instance = [] {
        AnaNetWorkHandlerQueue::sharedInstance().registHandlerClass<AnaCrashStrategyHandler>(kHandlerKey);
        return new AnaCrashStrategyHandler();
    }();
    return *instance;
}

std::shared_ptr<AnaRequestDataPackage> AnaCrashStrategyHandler::buildStrategyQuery() const {
    return nullptr;
}

bool AnaCrashStrategyHandler::startStrategyQuery() {
    return false;
}

bool AnaCrashStrategyHandler::processStrategy(const std::shared_ptr<NSResponsePackage>& response) {
    return response != nullptr;
}

bool AnaCrashStrategyHandler::processMixStrategy(const std::shared_ptr<NSMixPackage>& package) {
    return package && !package->mixMap.empty();
}

void AnaCrashStrategyHandler::finishWithResponse(std::shared_ptr<NSResponsePackage> response) {
    processStrategy(response);
}

void AnaCrashStrategyHandler::failWithResponse(const AnaError& error) {
    (void)error;
}
