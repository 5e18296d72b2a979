#include "AnalyticsInterface.h"

#include "r3aLog.h"

namespace {

struct State {
    bool enabled = false;
    std::string userId;
    std::vector<AnalyticsInterface::Call> calls;
};

State& TheState() {
    static State state;
    return state;
}

void Record(const char* operation, const std::string& text, bool flag,
            const AnalyticsInterface::Params& params = {}) {
    TheState().calls.push_back({operation, text, flag, params});
}

// A missing or empty user id is reported as this one.
constexpr const char* kAnonymousUser = "10000";

} // namespace

void AnalyticsInterface::enableAnalytics(const char* userId, const char* gatewayIP) {
    (void)gatewayIP;
    State& state = TheState();
    Record("enableAnalytics", userId != nullptr ? userId : "", !state.enabled);
    if (state.enabled) {
        return;
    }
    state.enabled = true;
    state.userId = (userId != nullptr && *userId != '\0') ? userId : kAnonymousUser;
    r3aLog("AnalyticsInterface: enableAnalytics");
}

void AnalyticsInterface::enableCrashReport(bool enable) {
    Record("enableCrashReport", "", enable);
    if (!TheState().enabled) {
        r3aLog("AnalyticsInterface: enableCrashReport before enableAnalytics");
        return;
    }
    r3aLog("AnalyticsInterface: enableCrashReport %d", enable ? 1 : 0);
}

void AnalyticsInterface::onUserAction(const std::string& name, bool isSucceed, int64_t elapse, int64_t size,
                                      const Params& params) {
    (void)elapse;
    (void)size;
    Record("onUserAction", name, isSucceed, params);
    r3aLog("AnalyticsInterface: onUserAction %s (%zu parameters)", name.c_str(), params.size());
}

void AnalyticsInterface::onDirectUserAction(const std::string& name, bool isSucceed, int64_t elapse,
                                            int64_t size, const Params& params) {
    (void)elapse;
    (void)size;
    Record("onDirectUserAction", name, isSucceed, params);
    r3aLog("AnalyticsInterface: onDirectUserAction %s (%zu parameters)", name.c_str(), params.size());
}

void AnalyticsInterface::setUserId(const char* userId) {
    State& state = TheState();
    state.userId = (userId != nullptr && *userId != '\0') ? userId : kAnonymousUser;
    Record("setUserId", state.userId, true);
    r3aLog("AnalyticsInterface: setUserId %s", state.userId.c_str());
}

const std::vector<AnalyticsInterface::Call>& AnalyticsInterface::CallsForTesting() {
    return TheState().calls;
}

const std::string& AnalyticsInterface::UserIdForTesting() {
    return TheState().userId;
}

void AnalyticsInterface::ResetForTesting() {
    TheState() = State();
}
