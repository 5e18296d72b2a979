// What the crash module sends at a start.

#include "AnalyticsCrashModule.h"

#include <string>

#include "AnaLocalStrategy.h"
#include "AnaModel.h"
#include "Analytics.h"
#include "AnaUserInfoUploadHandler.h"
#include "AnalyticsInterface.h"
#include "CrashHandler.h"
#include "CrashReporter.h"

namespace {

constexpr const char* kCrashStatisticsEvent = "vesk_CrashStatistics";

} // namespace

std::optional<std::string> AnalyticsCrashModule::serverAddress() const {
    std::optional<std::string> address = uploadUrl();
    if (!address) {
        const std::shared_ptr<AnaLocalStrategy> common = Analytics::getDefualtAnalytics().localStrategy();
        address = common ? common->url() : std::nullopt;
    }
    if (!address) {
        address = AnaLocalStrategy::defaultUploadUrl();
    }
    return address;
}

bool AnalyticsCrashModule::uploadModuleHistoryData() {
    if (!isEnabled()) {
        return false;
    }
    AnaUserInfoUploadHandler::sharedInstance().startUserInfoUpload();
    CrashHandler& handler = CrashHandler::sharedInstance();
    CrashReporter& reporter = CrashReporter::sharedInstance();
    if (handler.expExist()) {
        reporter.uploadCrashes(nullptr);
    } else if (needStrategy()) {
        queryStrategy();
    }
    if (reporter.isLastCloseByCrash() && handler.getCrashCount() >= 1) {
        const AnalyticsInterface::Params params = {
            {"CrashCount", std::to_string(handler.getCrashCount())},
            {"CrashUploadSucessCount", std::to_string(handler.getCrashUploadCount())},
            {"CrashHandlerCrashCount", std::to_string(handler.getCrashHandlerCrashCount())},
            {"CrashHandlerFailCount", std::to_string(handler.getCrashHandlerFailCrashCount())},
            {"CrashUploadTimes", std::to_string(handler.getCrashUploadTimes())},
            {"CrashUploadSuccessTimes", std::to_string(handler.getCrashUploadSuccessTimes())},
            {"AppStartCount", std::to_string(AnaModel::getDefualtAnaModel().appStartCountCurrVersion())},
        };
        AnalyticsInterface::onDirectUserAction(kCrashStatisticsEvent, true, 0, 0, params);
    }
    return true;
}
