#include "AnalyticsEventModule.h"

#include "AnaNetFlowEventRecorder.h"

AnalyticsEventModule& AnalyticsEventModule::sharedInstance() {
    // Never destroyed: the engine and the strategy code may reach it until the process ends.
    static AnalyticsEventModule* const instance = new AnalyticsEventModule();
    return *instance;
}

void AnalyticsEventModule::onEnabledChanged(bool enabled) {
    // Left on when the module goes off: the traffic events ask the module before each write.
    if (enabled) {
        AnaNetFlowEventRecorder::sharedInstance().enable(true);
    }
}
