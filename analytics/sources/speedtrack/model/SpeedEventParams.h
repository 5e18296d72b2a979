#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "NSEventRecord.h"

class AnaModel;

/// The parameters every speed event carries.
namespace speedeventparams {

/// "A1" (qua), "A2" (guid) and "A19" (APN) from the device facts when they are set; "A25" the
/// success flag as 1 or 0, "A26" the elapsed milliseconds, "A27" the bytes used.
EventParams Common(AnaModel& facts, int32_t resultCode, int64_t elapse, int32_t netFlowUsed);
/// Puts the text under key when it is set.
void PutText(EventParams& params, const char* key, const std::optional<std::string>& text);

} // namespace speedeventparams
