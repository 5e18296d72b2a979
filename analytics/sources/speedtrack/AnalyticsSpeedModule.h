#pragma once

#include "AnalyticsModule.h"

/// The speed module (key 2): network probes toward targets the server names. Switching it changes only its
/// flag.
class AnalyticsSpeedModule : public AnalyticsModule {
public:
    static AnalyticsSpeedModule& sharedInstance();

    int32_t moduleKey() const override { return kKey; }

    static constexpr int32_t kKey = kSpeedModuleKey;
};
