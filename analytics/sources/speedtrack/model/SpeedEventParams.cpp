#include "SpeedEventParams.h"

#include "AnaModel.h"

namespace speedeventparams {

EventParams Common(AnaModel& facts, int32_t resultCode, int64_t elapse, int32_t netFlowUsed) {
    EventParams params;
    PutText(params, "A1", facts.qua());
    PutText(params, "A2", facts.guid());
    PutText(params, "A19", facts.getAPN());
    params["A25"] = static_cast<int64_t>(resultCode == 0 ? 1 : 0);
    params["A26"] = elapse;
    params["A27"] = static_cast<int64_t>(netFlowUsed);
    return params;
}

void PutText(EventParams& params, const char* key, const std::optional<std::string>& text) {
    if (text) {
        params[key] = *text;
    }
}

} // namespace speedeventparams
