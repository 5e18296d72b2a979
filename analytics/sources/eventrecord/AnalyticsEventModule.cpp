#include "AnalyticsEventModule.h"

#include "AnaMixDataUploader.h"
#include "AnaNetFlowEventRecorder.h"
#include "AnaProtocolDataRegister.h"
#include "AnaRealTimeEventHandler.h"
#include "AnaRealTimeEventUploader.h"
#include "Analytics.h"
#include "NSEventRecord.h"
#include "r3aLog.h"

AnalyticsEventModule& AnalyticsEventModule::sharedInstance() {
    // Never destroyed: the engine and the strategy code may reach it until the process ends.
    static AnalyticsEventModule* const instance = [] {
        NSEventRecord::registerPersistType();
        AnaProtocolDataRegister::sharedInstance().registRequestObjectType<NSEventRecordPackage>(
            NSEventRecordPackage::kRequestType);
        return new AnalyticsEventModule();
    }();
    return *instance;
}

std::vector<int32_t> AnalyticsEventModule::getModuleUploadPersistTypes() const {
    return {NSEventRecord::kPersistType};
}

std::shared_ptr<AnaObject>
AnalyticsEventModule::getModuleUploadPackage(const std::vector<std::shared_ptr<AnaObject>>& records) {
    if (records.empty()) {
        return nullptr;
    }
    auto package = std::make_shared<NSEventRecordPackage>();
    package->addPkgElements(records);
    return package;
}

void AnalyticsEventModule::onEnabledChanged(bool enabled) {
    if (!enabled) {
        AnaMixDataUploader::sharedInstance().removeRegistUploadModule(kKey);
        return;
    }
    AnaRealTimeEventHandler& batch = AnaRealTimeEventHandler::sharedInstance();
    switch (Analytics::getDefualtAnalytics().workType()) {
        case Analytics::kWorkTypeNetworked:
            batch.setMaxSizeDataListener(&AnaRealTimeEventUploader::sharedInstance());
            break;
        case Analytics::kWorkTypeWithoutNetwork:
            batch.setMaxSizeDataListener(&batch);
            break;
        default:
            r3aLog("ERROR: ANA_WORK_TYPE unkown\xEF\xBC\x8CsetMaxSizeDataListener failed");
            batch.setMaxSizeDataListener(nullptr);
            break;
    }
    // Left on when the module goes off: the traffic events ask the module before each write.
    AnaNetFlowEventRecorder::sharedInstance().enable(true);
    AnaMixDataUploader::sharedInstance().registMixUploadModule(kKey, this);
}
