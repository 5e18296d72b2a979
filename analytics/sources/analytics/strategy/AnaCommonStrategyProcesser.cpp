#include "AnaCommonStrategyProcesser.h"

#include "AnaLocalStrategy.h"
#include "AnaMixDataUploader.h"
#include "AnaStrategyRows.h"
#include "Analytics.h"
#include "AnalyticsModule.h"
#include "r3aLog.h"

AnaCommonStrategyProcesser& AnaCommonStrategyProcesser::sharedInstance() {
    static AnaCommonStrategyProcesser* const instance = new AnaCommonStrategyProcesser();
    return *instance;
}

bool AnaCommonStrategyProcesser::processStrategy(const std::shared_ptr<AnaObject>& object) {
    const std::shared_ptr<AnaLocalStrategy> strategy = std::dynamic_pointer_cast<AnaLocalStrategy>(object);
    if (!strategy) {
        return false;
    }
    if (strategy->decodeFailed()) {
        r3aLog("ERROR: common strategy answer did not decode, the strategy in force stays");
        return false;
    }
    // A compression or cipher this client does not have would make every later request fail to
    // build, the strategy query included, so nothing could ever repair it.
    strategy->checkSafe();
    Analytics& engine = Analytics::getDefualtAnalytics();
    const std::shared_ptr<AnaLocalStrategy> current = engine.localStrategy();
    if (current && current->id() != 0) {
        // It replaces the stored row.
        strategy->setId(current->id());
    }
    engine.setLocalStrategy(strategy);
    const auto modules = strategy->moduleStrategys();
    if (modules.empty()) {
        return true;
    }
    AnaMixDataUploader& uploader = AnaMixDataUploader::sharedInstance();
    // The event module's address wins over the speed module's.
    for (int32_t key : {AnalyticsModule::kSpeedModuleKey, AnalyticsModule::kEventModuleKey}) {
        const std::shared_ptr<AnaModuleStrategy> entry = strategy->getStrategyForKey(key);
        if (entry && entry->uploadUrl()) {
            uploader.setUploadUrl(entry->uploadUrl());
        }
    }
    for (const auto& [key, entry] : modules) {
        AnalyticsModule* module = engine.getModuleByKey(key);
        if (module != nullptr && entry->uploadUrl()) {
            module->setUploadUrl(entry->uploadUrl());
        }
    }
    return AnaStoreStrategyRow(
        strategy, [&engine] { return engine.getCurrDBStrategy(); }, "common strategy");
}
