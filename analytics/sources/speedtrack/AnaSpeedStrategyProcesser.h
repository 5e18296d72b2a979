#pragma once

#include <mutex>

#include "AnaStrategyProcesser.h"

/// Puts a server's speed target set (answer 303) in force, wherever it arrives: the speed query's
/// own answer or an entry of a mix answer. It becomes the runner's target set (a run under way
/// keeps the set it started with) and replaces the one stored copy.
class AnaSpeedStrategyProcesser : public AnaStrategyProcesser {
public:
    static constexpr int32_t kKey = 303;

    static AnaSpeedStrategyProcesser& sharedInstance();

    int32_t getProcesserKey() const override { return kKey; }
    /// False for anything but a target set, for one whose body did not decode (nothing changes)
    /// and when the store refuses it (it stays in force).
    bool processStrategy(const std::shared_ptr<AnaObject>& strategy) override;

private:
    AnaSpeedStrategyProcesser() = default;

    // Two answers (the speed query's and a mix answer) may arrive on different threads.
    std::mutex mMutex;
};
