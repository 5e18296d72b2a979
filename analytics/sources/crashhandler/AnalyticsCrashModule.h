#pragma once

#include "AnalyticsModule.h"

/// The crash module (key 3): fatal signals and uncaught exceptions, captured while it is on and
/// turned into crash records at the next start. Switching it switches the crash reporter's capture.
class AnalyticsCrashModule : public AnalyticsModule {
public:
    static AnalyticsCrashModule& sharedInstance();

    int32_t moduleKey() const override { return kKey; }
    /// The crashes of earlier runs become records, whether or not the module is on now: capture
    /// was on when they happened.
    void onLocalServiceStart() override;
    /// Also switches the capture off.
    void resetForTesting() override;

    static constexpr int32_t kKey = kCrashModuleKey;

protected:
    /// On: the capture with the model's user id, and the crash counters loaded. Off: capture off
    /// (the dispatcher keeps its signal actions; only this client's capture stops).
    void onEnabledChanged(bool enabled) override;
};
