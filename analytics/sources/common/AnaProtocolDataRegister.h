#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "AnaLocalObjInitWithPovaProtocol.h"
#include "AnaNSObjTransToQuellBufferProtocol.h"

/// The process-wide registry from type numbers to model classes: request types (models that write
/// themselves) and response types (models that read themselves). The first class registered under
/// a number stays. One lock guards both tables, so a module may register while uploads run.
class AnaProtocolDataRegister {
public:
    /// Makes a new instance of a registered class.
    using Factory = std::function<std::shared_ptr<AnaObject>()>;

    static AnaProtocolDataRegister& sharedInstance();

    /// Registers T under key; a class that cannot read itself is logged and not stored.
    template <class T> void registResponseObjectType(int32_t key) {
        if constexpr (std::is_base_of<AnaLocalObjInitWithPovaProtocol, T>::value) {
            store(mResponseTypes, key, [] { return std::shared_ptr<AnaObject>(std::make_shared<T>()); });
        } else {
            refuse(typeid(T).name(), false);
        }
    }

    /// Registers T under key; a class that cannot write itself is logged and not stored.
    template <class T> void registRequestObjectType(int32_t key) {
        if constexpr (std::is_base_of<AnaNSObjTransToQuellBufferProtocol, T>::value) {
            store(mRequestTypes, key, [] { return std::shared_ptr<AnaObject>(std::make_shared<T>()); });
        } else {
            refuse(typeid(T).name(), true);
        }
    }

    /// Puts T under key in place of whatever is there, so that tests sharing a process do not
    /// depend on which of them registered first. Gives what was there (empty when nothing was), for
    /// restoreResponseObjectTypeForTesting.
    template <class T> Factory replaceResponseObjectTypeForTesting(int32_t key) {
        static_assert(std::is_base_of<AnaLocalObjInitWithPovaProtocol, T>::value, "an answer class");
        return replace(mResponseTypes, key, [] { return std::shared_ptr<AnaObject>(std::make_shared<T>()); });
    }
    /// The same for a request class.
    template <class T> Factory replaceRequestObjectTypeForTesting(int32_t key) {
        static_assert(std::is_base_of<AnaNSObjTransToQuellBufferProtocol, T>::value, "a request class");
        return replace(mRequestTypes, key, [] { return std::shared_ptr<AnaObject>(std::make_shared<T>()); });
    }
    /// Puts back under key what a replacement found there (nothing, when it found nothing).
    void restoreResponseObjectTypeForTesting(int32_t key, Factory previous) {
        replace(mResponseTypes, key, std::move(previous));
    }
    void restoreRequestObjectTypeForTesting(int32_t key, Factory previous) {
        replace(mRequestTypes, key, std::move(previous));
    }
    /// Forgets the answer class under key (a test's own, once it is done).
    void removeResponseObjectTypeForTesting(int32_t key) {
        std::lock_guard<std::mutex> lock(mMutex);
        mResponseTypes.erase(key);
    }

    /// The factory registered under key; empty when none.
    Factory getResponseObjectType(int32_t key) const;
    Factory getRequestObjectType(int32_t key) const;
    /// Every registered request number.
    std::vector<int32_t> getRequestObjectTypeKeys() const;

private:
    AnaProtocolDataRegister() = default;

    void store(std::map<int32_t, Factory>& table, int32_t key, Factory factory);
    // Sets (or, given nothing, erases) the entry under key and gives the one it replaced.
    Factory replace(std::map<int32_t, Factory>& table, int32_t key, Factory factory) {
        std::lock_guard<std::mutex> lock(mMutex);
        Factory previous;
        const auto found = table.find(key);
        if (found != table.end()) {
            previous = std::move(found->second);
            table.erase(found);
        }
        if (factory) {
            table[key] = std::move(factory);
        }
        return previous;
    }
    static void refuse(const char* className, bool request);

    mutable std::mutex mMutex; // guards both tables
    std::map<int32_t, Factory> mRequestTypes;
    std::map<int32_t, Factory> mResponseTypes;
};
