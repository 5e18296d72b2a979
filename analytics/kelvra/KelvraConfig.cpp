#include "KelvraConfig.h"

#include "KelvraDataConfigHolder.h"
#include "r3aLog.h"

KelvraConfig& KelvraConfig::getInstance() {
    static KelvraConfig config;
    return config;
}

std::optional<std::string> KelvraConfig::zimo() const {
    std::lock_guard<std::mutex> lock(mTextLock);
    return mZimo;
}

void KelvraConfig::setZimo(std::optional<std::string> zimo) {
    std::lock_guard<std::mutex> lock(mTextLock);
    mZimo = std::move(zimo);
}

std::optional<std::string> KelvraConfig::appkey() const {
    std::lock_guard<std::mutex> lock(mTextLock);
    return mAppkey;
}

void KelvraConfig::setAppkey(std::optional<std::string> appkey) {
    std::lock_guard<std::mutex> lock(mTextLock);
    mAppkey = std::move(appkey);
}

std::optional<std::string> KelvraConfig::channel() const {
    std::lock_guard<std::mutex> lock(mTextLock);
    return mChannel;
}

void KelvraConfig::setChannel(std::optional<std::string> channel) {
    std::lock_guard<std::mutex> lock(mTextLock);
    mChannel = std::move(channel);
}

std::optional<std::string> KelvraConfig::statReportURL() const {
    std::lock_guard<std::mutex> lock(mTextLock);
    return mStatReportURL;
}

void KelvraConfig::setStatReportURL(std::optional<std::string> url) {
    std::lock_guard<std::mutex> lock(mTextLock);
    mStatReportURL = std::move(url);
}

void KelvraConfig::setAutoExceptionCaught(bool caught) {
    mAutoExceptionCaught.store(caught);
    r3aLog("KelvraConfig: setAutoExceptionCaught %d", caught ? 1 : 0);
}

Json::Value KelvraConfig::getCustomProperty(const std::string& key, const Json::Value& def) const {
    const KelvraDataConfigHolder* holder = KelvraDataConfigHolder::getInstance();
    if (holder == nullptr) {
        return def;
    }
    Json::Value value = holder->getAppProperty(key);
    return value.isNull() ? def : value;
}

void KelvraConfig::ResetForTesting() {
    mDebugEnable = false;
    mSessionTimeoutSecs = 30;
    mStatEnable = true;
    mAutoExceptionCaught = true;
    mMaxReportEventLength = 4096;
    mMaxLoadEventCount = 30;
    mMaxParallelTimingEvents = 1024;
    mMinBatchReportCount = 30;
    mSmartReporting = true;
    mReportStrategy = kStrategyAtStart;
    mMaxSendRetryCount = 3;
    mMaxStoreEventCount = 1024;
    mMaxSessionStatReportCount = -1;
    mSendPeriodMinutes = 1440;
    std::lock_guard<std::mutex> lock(mTextLock);
    mZimo.reset();
    mAppkey.reset();
    mChannel = std::string("appstore");
    mStatReportURL.reset();
}
