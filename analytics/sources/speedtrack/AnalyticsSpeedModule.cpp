#include "AnalyticsSpeedModule.h"

AnalyticsSpeedModule& AnalyticsSpeedModule::sharedInstance() {
    // Never destroyed: the engine and the strategy code may reach it until the process ends.
    static AnalyticsSpeedModule* const instance = new AnalyticsSpeedModule();
    return *instance;
}
