#pragma once

#include "AnalyticsModule.h"

/// The event module (key 1): user events, buffered or sent at once. Its records (persist type 2)
/// travel in event packages (request type 1) with the mixed upload; switched on, it gives the
/// real-time batch its sender and joins the mixed upload.
class AnalyticsEventModule : public AnalyticsModule {
public:
    static AnalyticsEventModule& sharedInstance();

    int32_t moduleKey() const override { return kKey; }
    std::vector<int32_t> getModuleUploadPersistTypes() const override;
    /// Null for no records; else an event package of the event records among them.
    std::shared_ptr<AnaObject>
    getModuleUploadPackage(const std::vector<std::shared_ptr<AnaObject>>& records) override;

    static constexpr int32_t kKey = kEventModuleKey;

protected:
    void onEnabledChanged(bool enabled) override;
};
