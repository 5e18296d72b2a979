#pragma once

#include <cstdint>
#include <map>
#include <mutex>

class AnaStrategyProcesser;

/// The process-wide registry of strategy processers by answer command. Processers are singletons
/// of their own classes and are not owned.
class AnaStrategyProcessFactory {
public:
    static AnaStrategyProcessFactory& sharedInstance();

    /// Stores the processer under its key, replacing an earlier one; false for none.
    bool registProcesser(AnaStrategyProcesser* processer);
    /// The processer of the answer command; null when none is registered.
    AnaStrategyProcesser* getProcesserForKey(int32_t key) const;
    /// Forgets a processer (tests that register processers of their own).
    void removeProcesserForTesting(int32_t key);

private:
    AnaStrategyProcessFactory() = default;

    // Modules register their processers from their own threads while answers are routed.
    mutable std::mutex mMutex;
    std::map<int32_t, AnaStrategyProcesser*> mProcessers;
};
