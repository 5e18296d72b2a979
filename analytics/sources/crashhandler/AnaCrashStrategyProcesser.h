#pragma once

#include <mutex>

#include "AnaStrategyProcesser.h"

/// Puts a server's crash strategy (answer 302) in force, wherever it arrives: the crash query's
/// own answer, the crash upload's answer or an entry of a mix answer. It becomes the crash
/// module's strategy and replaces the one stored copy.
class AnaCrashStrategyProcesser : public AnaStrategyProcesser {
public:
    static constexpr int32_t kKey = 302;

    static AnaCrashStrategyProcesser& sharedInstance();

    int32_t getProcesserKey() const override { return kKey; }
    /// False for anything but a crash strategy, for one whose body did not decode (nothing
    /// changes) and when the store refuses it (it stays in force).
    bool processStrategy(const std::shared_ptr<AnaObject>& strategy) override;

private:
    AnaCrashStrategyProcesser() = default;

    // Answers to the crash query, the crash upload and the mix queries arrive on different threads.
    std::mutex mMutex;
};
