#include "KelvraDataConfigHolder.h"

KelvraDataConfigHolder* KelvraDataConfigHolder::getInstance() {
    return nullptr;
}

Json::Value KelvraDataConfigHolder::getAppProperty(const std::string& key) const {
    std::lock_guard<std::mutex> lock(mLock);
    return mAppProperties.isObject() && mAppProperties.isMember(key) ? mAppProperties[key] : Json::Value();
}
