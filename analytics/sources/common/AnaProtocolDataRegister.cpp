/*
 * Keeps the two number-to-factory tables behind one mutex: store fills them for the header's
 * registration templates, and the getters hand out factories from them. Classes that fail the
 * compile-time check reach refuse instead, which only logs and leaves both tables as they were.
 */
#include "AnaProtocolDataRegister.h"

#include "r3aLog.h"

AnaProtocolDataRegister& AnaProtocolDataRegister::sharedInstance() {
    static AnaProtocolDataRegister* instance = new AnaProtocolDataRegister();
    return *instance;
}

void AnaProtocolDataRegister::store(std::map<int32_t, Factory>& table, int32_t key, Factory factory) {
    std::lock_guard<std::mutex> lock(mMutex);
    // emplace leaves an existing entry alone, so a second registration under the same number is
    // dropped without a log line.
    table.emplace(key, std::move(factory));
}

void AnaProtocolDataRegister::refuse(const char* className, bool request) {
    if (request) {
        r3aLog("ERROR: AnaProtocolDataRegister:::clazz %s did not implemnt protocol "
               "AnaNSObjTransToQuellBufferProtocol",
               className);
    } else {
        r3aLog("ERROR: AnaProtocolDataRegister::: clazz %s did not implemnt protocol "
               "AnaLocalObjInitWithPovaProtocol",
               className);
    }
}

AnaProtocolDataRegister::Factory AnaProtocolDataRegister::getResponseObjectType(int32_t key) const {
    std::lock_guard<std::mutex> lock(mMutex);
    auto it = mResponseTypes.find(key);
    // The factory is copied under the lock but called by the caller after its release, so building
    // a model never holds up registration.
    return it == mResponseTypes.end() ? Factory() : it->second;
}

AnaProtocolDataRegister::Factory AnaProtocolDataRegister::getRequestObjectType(int32_t key) const {
    std::lock_guard<std::mutex> lock(mMutex);
    auto it = mRequestTypes.find(key);
    return it == mRequestTypes.end() ? Factory() : it->second;
}

// Gives a snapshot in ascending order, the map's own; later registrations do not appear in it.
std::vector<int32_t> AnaProtocolDataRegister::getRequestObjectTypeKeys() const {
    std::lock_guard<std::mutex> lock(mMutex);
    std::vector<int32_t> keys;
    for (const auto& entry : mRequestTypes) {
        keys.push_back(entry.first);
    }
    return keys;
}
