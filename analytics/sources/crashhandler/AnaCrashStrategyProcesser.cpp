#include "AnaCrashStrategyProcesser.h"

#include "AnaCrashStrategy.h"
#include "AnaStrategyRows.h"
#include "AnalyticsCrashModule.h"
#include "r3aLog.h"

AnaCrashStrategyProcesser& AnaCrashStrategyProcesser::sharedInstance() {
    // Never destroyed: the processer factory holds it until the process ends.
    static AnaCrashStrategyProcesser* const instance = new AnaCrashStrategyProcesser();
    return *instance;
}

bool AnaCrashStrategyProcesser::processStrategy(const std::shared_ptr<AnaObject>& object) {
    const std::shared_ptr<AnaCrashStrategy> strategy = std::dynamic_pointer_cast<AnaCrashStrategy>(object);
    if (!strategy) {
        return false;
    }
    if (strategy->decodeFailed()) {
        // Taking it would switch merging off on the strength of an answer nobody could read.
        r3aLog("ERROR: crash strategy answer did not decode, the strategy in force stays");
        return false;
    }
    std::lock_guard<std::mutex> lock(mMutex);
    AnalyticsCrashModule& module = AnalyticsCrashModule::sharedInstance();
    std::shared_ptr<AnaCrashStrategy> current = module.strategy();
    if (!current || current->id() == 0) {
        // The module may not have loaded the stored copy (it was off), or its own copy never
        // learned its row: the stored row is still the one to replace, never to add to.
        current = module.getCurrDBStrategy();
    }
    if (current && current->id() != 0) {
        strategy->setId(current->id());
    }
    module.setStrategy(strategy);
    return AnaStoreStrategyRow(
        strategy, [&module] { return module.getCurrDBStrategy(); }, "crash strategy");
}
