#include "AnaUserInfoUploadHandler.h"

#include <atomic>

#include "AnaLocalStrategy.h"
#include "AnaModel.h"
#include "AnaNetWorkHandlerQueue.h"
#include "AnaRequestDataPackage.h"
#include "AnaUserInfoPackage.h"
#include "Analytics.h"
#include "AnalyticsStrategyQueryHandler.h"
#include "CrashHandler.h"
#include "CrashReporter.h"
#include "NSRequestPackage.h"
#include "NSResponsePackage.h"

namespace {

// Set by the first accepted answer; read by every start. Never stored.
std::atomic<bool> gUserInfoUploaded{false};
std::atomic<uint64_t> gUserInfoUploadsStarted{0};

} // namespace

AnaUserInfoUploadHandler& AnaUserInfoUploadHandler::sharedInstance() {
    static AnaUserInfoUploadHandler* const instance = [] {
        AnaNetWorkHandlerQueue::sharedInstance().registHandlerClass<AnaUserInfoUploadHandler>(kHandlerKey);
        // Never destroyed: the crash module starts uploads until the process ends.
        return new AnaUserInfoUploadHandler();
    }();
    return *instance;
}

std::map<std::string, AnaUserInfoValue> AnaUserInfoUploadHandler::crashStatistics(AnaModel& model,
                                                                             CrashHandler& crashes) {
    return {
        {kCrashCountKey, int64_t{crashes.getCrashCount()}},
        {kUploadCountKey, int64_t{crashes.getCrashUploadCount()}},
        {kHandlerCountKey, int64_t{crashes.getCrashHandlerCrashCount()}},
        {kHandlerFailCountKey, int64_t{crashes.getCrashHandlerFailCrashCount()}},
        {kUploadTimesKey, int64_t{crashes.getCrashUploadTimes()}},
        {kUploadSuccessTimesKey, int64_t{crashes.getCrashUploadSuccessTimes()}},
        {kStartCountKey, int64_t{model.appStartCountCurrVersion()}},
    };
}

std::shared_ptr<AnaUserInfoPackage> AnaUserInfoUploadHandler::makeUserInfoPackage(AnaModel& model,
                                                                                  bool lastCloseByCrash,
                                                                                  CrashHandler& crashes) {
    auto package = std::make_shared<AnaUserInfoPackage>();
    package->mac = model.macadd();
    package->proceName = model.getExecutAble();
    package->guid = model.guid();
    if (!package->guid) {
        package->guid = model.getOpenUdid();
    }
    if (lastCloseByCrash) {
        package->valueMap = crashStatistics(model, crashes);
    }
    return package;
}

std::shared_ptr<AnaUserInfoPackage> AnaUserInfoUploadHandler::buildUserInfoPackage() const {
    return makeUserInfoPackage(AnaModel::getDefualtAnaModel(), CrashReporter::sharedInstance().isLastCloseByCrash(),
                               CrashHandler::sharedInstance());
}

std::shared_ptr<AnaRequestDataPackage> AnaUserInfoUploadHandler::buildUserInfoUpload() const {
    const std::shared_ptr<AnaLocalStrategy> strategy = Analytics::getDefualtAnalytics().localStrategy();
    std::optional<std::string> address = strategy ? strategy->url() : std::nullopt;
    if (!address) {
        address = AnaLocalStrategy::defaultUploadUrl();
    }
    auto request = AnaRequestDataPackage::initWithRequestPackage(
        AnaStrategyRequestModel(kUploadCmd, buildUserInfoPackage()), AnaRequestDataPackage::kPriorityNormal,
        std::string(kHandlerKey), std::move(address));
    request->needRetry = true;
    return request;
}

void AnaUserInfoUploadHandler::startUserInfoUpload() {
    if (gUserInfoUploaded.load()) {
        return;
    }
    ++gUserInfoUploadsStarted;
    AnaNetWorkHandlerQueue::sharedInstance().addRequest(buildUserInfoUpload());
}

bool AnaUserInfoUploadHandler::uploaded() {
    return gUserInfoUploaded.load();
}

uint64_t AnaUserInfoUploadHandler::uploadsStarted() {
    return gUserInfoUploadsStarted.load();
}

void AnaUserInfoUploadHandler::resetForTesting() {
    gUserInfoUploaded.store(false);
}

void AnaUserInfoUploadHandler::finishWithResponse(std::shared_ptr<NSResponsePackage> response) {
    if (!AnaStrategyAnswerUsable(response, kHandlerKey)) {
        return;
    }
    gUserInfoUploaded.store(true);
}

void AnaUserInfoUploadHandler::failWithResponse(const AnaError& error) {
    AnaStrategyLogFailure(error, kHandlerKey);
}
