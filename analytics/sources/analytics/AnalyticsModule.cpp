#include "AnalyticsModule.h"

#include "AnaLocalStrategy.h"
#include "Analytics.h"

bool AnalyticsModule::isEnabled() const {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mEnabled;
}

bool AnalyticsModule::checkAndEnable() {
    Analytics& analytics = Analytics::getDefualtAnalytics();
    const std::shared_ptr<AnaLocalStrategy> strategy = analytics.localStrategy();
    const bool analyticsEnabled = analytics.analyticsEnabled();
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    const bool wanted =
        analyticsEnabled && mUserEnabled && strategy && strategy->isModuleEnabled(moduleKey());
    if (wanted == mEnabled) {
        return false;
    }
    mEnabled = wanted;
    onEnabledChanged(wanted);
    return true;
}

bool AnalyticsModule::userEnabled() const {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mUserEnabled;
}

void AnalyticsModule::setUserEnabled(bool userEnabled) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    mUserEnabled = userEnabled;
}

std::optional<std::string> AnalyticsModule::uploadUrl() const {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mUploadUrl;
}

void AnalyticsModule::setUploadUrl(std::optional<std::string> uploadUrl) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    mUploadUrl = std::move(uploadUrl);
}

void AnalyticsModule::resetForTesting() {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    mEnabled = false;
    mUserEnabled = false;
    mUploadUrl.reset();
}
