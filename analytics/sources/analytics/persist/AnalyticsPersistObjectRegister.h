#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class AnalyticsPersistObject;

/// Maps persist type numbers to the record classes the store rebuilds rows as. It only grows:
/// a type keeps the first class registered for it.
class AnalyticsPersistObjectRegister {
public:
    /// Makes a new empty record of one class.
    using Factory = std::function<std::shared_ptr<AnalyticsPersistObject>()>;

    static AnalyticsPersistObjectRegister* sharedInstance();

    /// Records the class for the type unless the type has one already.
    void registPersisteObjectType(Factory factory, int32_t type);
    /// The class registered for the type; empty when none.
    Factory getPersistObjectType(int32_t type) const;
    /// Every registered type number, in no defined order.
    std::vector<int32_t> getRegistedTypes() const;
    /// Forgets the type's class (tests that show who registers it).
    void removeForTesting(int32_t type);

private:
    mutable std::mutex mMutex;
    std::map<int32_t, Factory> mTypes;
};
