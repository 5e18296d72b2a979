#include "AnalyticsModule.h"

#include "AnaLocalStrategy.h"
#include "Analytics.h"

bool AnalyticsModule::isEnabled() const {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mEnabled;
}

bool AnalyticsModule::checkAndEnable() {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    // The engine's state is read only once this evaluation holds the module: read before, it could
    // be older than that of an evaluation that finished meanwhile (the facade's switch, the engine's
    // start and a strategy answer each evaluate on their own thread), and the stale one, applied
    // last, would switch the module back. Module before engine is the order onEnabledChanged takes
    // the two locks in as well.
    const int32_t key = moduleKey();
    Analytics& analytics = Analytics::getDefualtAnalytics();
    const bool analyticsEnabled = analytics.analyticsEnabled();
    const std::shared_ptr<AnaLocalStrategy> strategy = analytics.localStrategy();
    const bool wanted = analyticsEnabled && mUserEnabled && strategy && strategy->isModuleEnabled(key);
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
