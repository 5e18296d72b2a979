#pragma once

#include "AnalyticsModule.h"

/// The crash module (key 3): fatal signals and uncaught exceptions, uploaded at the next start. Switching it
/// changes only its flag.
class AnalyticsCrashModule : public AnalyticsModule {
public:
    static AnalyticsCrashModule& sharedInstance();

    int32_t moduleKey() const override { return kKey; }

    static constexpr int32_t kKey = kCrashModuleKey;
};
