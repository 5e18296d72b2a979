#include "AnaSpeedStrategyProcesser.h"

#include "AnaStrategyRows.h"
#include "AnalyticsSpeedModule.h"
#include "NSSpeedMonitorSource.h"
#include "SpeedTrackHandler.h"
#include "r3aLog.h"

AnaSpeedStrategyProcesser& AnaSpeedStrategyProcesser::sharedInstance() {
    // Never destroyed: the processer factory holds it until the process ends.
    static AnaSpeedStrategyProcesser* const instance = new AnaSpeedStrategyProcesser();
    return *instance;
}

bool AnaSpeedStrategyProcesser::processStrategy(const std::shared_ptr<AnaObject>& object) {
    const std::shared_ptr<NSSpeedMonitorSource> source =
        std::dynamic_pointer_cast<NSSpeedMonitorSource>(object);
    if (!source) {
        return false;
    }
    if (source->decodeFailed()) {
        r3aLog("ERROR: speed strategy answer did not decode, the target set in force stays");
        return false;
    }
    std::lock_guard<std::mutex> lock(mMutex);
    SpeedTrackHandler& handler = SpeedTrackHandler::getDefaultHandler();
    const std::shared_ptr<NSSpeedMonitorSource> current = handler.speedsource();
    if (current && current->id() != 0) {
        // It replaces the stored row.
        source->setId(current->id());
    }
    handler.setSpeedsource(source);
    return AnaStoreStrategyRow(
        source, [] { return AnalyticsSpeedModule::sharedInstance().getCurrDBStrategy(); }, "speed strategy");
}
