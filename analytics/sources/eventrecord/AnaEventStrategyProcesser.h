#pragma once

#include <mutex>

#include "AnaStrategyProcesser.h"

/// Puts a server's event strategy (answer 301) in force, wherever it arrives: the event query's
/// own answer or an entry of a mix answer. It becomes the event module's strategy, is applied and
/// replaces the one stored copy.
class AnaEventStrategyProcesser : public AnaStrategyProcesser {
public:
    static constexpr int32_t kKey = 301;

    static AnaEventStrategyProcesser& sharedInstance();

    int32_t getProcesserKey() const override { return kKey; }
    /// False for anything but an event strategy, for one whose body did not decode (nothing
    /// changes) and when the store refuses it (it stays in force and applied).
    bool processStrategy(const std::shared_ptr<AnaObject>& strategy) override;

private:
    AnaEventStrategyProcesser() = default;

    // Two answers (the event query's and a mix answer) may arrive on different threads.
    std::mutex mMutex;
};
