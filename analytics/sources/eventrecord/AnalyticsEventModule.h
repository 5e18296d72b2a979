#pragma once

#include "AnalyticsModule.h"

/// The event module (key 1): user events, buffered or sent at once. Switching it changes only its flag.
class AnalyticsEventModule : public AnalyticsModule {
public:
    static AnalyticsEventModule& sharedInstance();

    int32_t moduleKey() const override { return kKey; }

    static constexpr int32_t kKey = kEventModuleKey;

protected:
    /// Switched on, it starts hearing the client's traffic as events.
    void onEnabledChanged(bool enabled) override;
};
