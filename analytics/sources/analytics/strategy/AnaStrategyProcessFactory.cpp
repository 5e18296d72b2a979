/*
 * Keeps one table from answer command to the processer that applies it, guarded by a single mutex
 * on registration, lookup and removal.
 */
#include "AnaStrategyProcessFactory.h"

#include "AnaStrategyProcesser.h"

AnaStrategyProcessFactory& AnaStrategyProcessFactory::sharedInstance() {
    // Never destroyed: answers may be routed from worker threads until the process ends.
    static AnaStrategyProcessFactory* const instance = new AnaStrategyProcessFactory();
    return *instance;
}

bool AnaStrategyProcessFactory::registProcesser(AnaStrategyProcesser* processer) {
    if (processer == nullptr) {
        return false;
    }
    std::lock_guard<std::mutex> lock(mMutex);
    // The key is asked for while the lock is held, so getProcesserKey must not call back into this
    // factory.
    mProcessers[processer->getProcesserKey()] = processer;
    return true;
}

AnaStrategyProcesser* AnaStrategyProcessFactory::getProcesserForKey(int32_t key) const {
    std::lock_guard<std::mutex> lock(mMutex);
    const auto found = mProcessers.find(key);
    // The pointer is used after the lock is released; a processer must therefore outlive its
    // registration.
    return found != mProcessers.end() ? found->second : nullptr;
}

void AnaStrategyProcessFactory::removeProcesserForTesting(int32_t key) {
    std::lock_guard<std::mutex> lock(mMutex);
    mProcessers.erase(key);
}
