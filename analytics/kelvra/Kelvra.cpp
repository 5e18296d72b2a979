#include "Kelvra.h"

#include "r3aLog.h"

namespace {

struct State {
    std::string appKey;
    std::string account;
    std::vector<Kelvra::Call> calls;
};

State& TheState() {
    static State state;
    return state;
}

} // namespace

void Kelvra::startWithAppkey(const char* appKey) {
    if (appKey == nullptr || *appKey == '\0') {
        r3aLog("Kelvra: startWithAppkey without an app key");
        return;
    }
    State& state = TheState();
    if (!state.appKey.empty()) {
        state.appKey += '|';
    }
    state.appKey += appKey;
    state.calls.push_back({"startWithAppkey", appKey, {}});
    r3aLog("Kelvra: started");
}

void Kelvra::trackCustomKeyValueEvent(const std::string& name, const Props& props) {
    TheState().calls.push_back({"trackCustomKeyValueEvent", name, props});
    r3aLog("Kelvra: trackCustomKeyValueEvent %s (%zu properties)", name.c_str(), props.size());
}

void Kelvra::reportZimo(const std::string& account) {
    State& state = TheState();
    state.account = account;
    state.calls.push_back({"reportZimo", account, {}});
    r3aLog("Kelvra: reportZimo %s", account.c_str());
}

const std::string& Kelvra::appKey() {
    return TheState().appKey;
}

const std::vector<Kelvra::Call>& Kelvra::CallsForTesting() {
    return TheState().calls;
}

void Kelvra::ResetForTesting() {
    TheState() = State();
}
