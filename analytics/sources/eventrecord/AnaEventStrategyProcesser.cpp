#include "AnaEventStrategyProcesser.h"

#include "AnaEventStrategy.h"
#include "AnaStrategyRows.h"
#include "AnalyticsEventModule.h"
#include "r3aLog.h"

AnaEventStrategyProcesser& AnaEventStrategyProcesser::sharedInstance() {
    // Never destroyed: the processer factory holds it until the process ends.
    static AnaEventStrategyProcesser* const instance = new AnaEventStrategyProcesser();
    return *instance;
}

bool AnaEventStrategyProcesser::processStrategy(const std::shared_ptr<AnaObject>& object) {
    const std::shared_ptr<AnaEventStrategy> strategy = std::dynamic_pointer_cast<AnaEventStrategy>(object);
    if (!strategy) {
        return false;
    }
    if (strategy->decodeFailed()) {
        r3aLog("ERROR: event strategy answer did not decode, the strategy in force stays");
        return false;
    }
    std::lock_guard<std::mutex> lock(mMutex);
    AnalyticsEventModule& module = AnalyticsEventModule::sharedInstance();
    const std::shared_ptr<AnaEventStrategy> current = module.strategy();
    if (current && current->id() != 0) {
        // It replaces the stored row.
        strategy->setId(current->id());
    }
    module.setStrategy(strategy);
    AnalyticsEventModule::applyStrategy(*strategy);
    return AnaStoreStrategyRow(
        strategy, [&module] { return module.getCurrDBStrategy(); }, "event strategy");
}
