#include "SpeedEventParams.h"

#include "AnaModel.h"

namespace speedeventparams {

EventParams Common(AnaModel& facts, const SpeedResultRecord& result) {
    EventParams params;
    PutText(params, "A1", facts.qua());
    PutText(params, "A2", facts.guid());
    PutText(params, "A19", facts.getAPN());
    params["A25"] = static_cast<int64_t>(result.resultCode() == 0 ? 1 : 0);
    params["A26"] = result.getTestElapse();
    params["A27"] = static_cast<int64_t>(result.netFlowUsed());
    return params;
}

void PutText(EventParams& params, const char* key, const std::optional<std::string>& text) {
    if (text) {
        params[key] = *text;
    }
}

} // namespace speedeventparams
