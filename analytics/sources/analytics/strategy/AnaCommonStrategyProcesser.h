#pragma once

#include "AnaStrategyProcesser.h"

/// Puts a server's common strategy (answer 300) in force: the engine's strategy, the upload
/// addresses of the uploader and the modules, and the one stored copy.
class AnaCommonStrategyProcesser : public AnaStrategyProcesser {
public:
    static constexpr int32_t kKey = 300;

    static AnaCommonStrategyProcesser& sharedInstance();

    int32_t getProcesserKey() const override { return kKey; }
    /// False for anything but a common strategy, for one whose body did not decode and when the
    /// store refuses it (it stays in force in memory). A strategy without modules is put in force
    /// but not stored. Choices out of range are repaired first, as for a stored strategy.
    bool processStrategy(const std::shared_ptr<AnaObject>& strategy) override;

private:
    AnaCommonStrategyProcesser() = default;
};
