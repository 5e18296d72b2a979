/*
 * Keeps a process-wide map from type number to factory, with one mutex guarding registration and
 * lookup across threads.
 */
#include "AnalyticsPersistObjectRegister.h"

#include "AnalyticsPersistObject.h"

AnalyticsPersistObjectRegister* AnalyticsPersistObjectRegister::sharedInstance() {
    static AnalyticsPersistObjectRegister instance;
    return &instance;
}

void AnalyticsPersistObjectRegister::registPersisteObjectType(Factory factory, int32_t type) {
    // An empty factory would block later registrations for the type, since emplace keeps the first
    // entry.
    if (!factory) {
        return;
    }
    std::lock_guard<std::mutex> lock(mMutex);
    mTypes.emplace(type, std::move(factory));
}

AnalyticsPersistObjectRegister::Factory
AnalyticsPersistObjectRegister::getPersistObjectType(int32_t type) const {
    std::lock_guard<std::mutex> lock(mMutex);
    auto it = mTypes.find(type);
    // Returning a copy lets the caller run the factory after the lock is released, so it may use
    // the register itself.
    return it == mTypes.end() ? Factory() : it->second;
}

std::vector<int32_t> AnalyticsPersistObjectRegister::getRegistedTypes() const {
    std::lock_guard<std::mutex> lock(mMutex);
    std::vector<int32_t> types;
    types.reserve(mTypes.size());
    for (const auto& entry : mTypes) {
        types.push_back(entry.first);
    }
    return types;
}

void AnalyticsPersistObjectRegister::removeForTesting(int32_t type) {
    std::lock_guard<std::mutex> lock(mMutex);
    // Erasing frees the number, so the next registration for it takes effect.
    mTypes.erase(type);
}
