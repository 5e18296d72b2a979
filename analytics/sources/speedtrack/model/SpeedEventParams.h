#pragma once

#include <optional>
#include <string>

#include "NSEventRecord.h"
#include "SpeedResultRecord.h"

class AnaModel;

/// The parameters every speed event carries.
namespace speedeventparams {

/// "A1" (qua), "A2" (guid) and "A19" (APN) from the device facts when they are set; from the
/// result "A25" the success flag as 1 or 0, "A26" the elapsed milliseconds, "A27" the bytes used.
EventParams Common(AnaModel& facts, const SpeedResultRecord& result);
/// Puts the text under key when it is set.
void PutText(EventParams& params, const char* key, const std::optional<std::string>& text);

} // namespace speedeventparams
