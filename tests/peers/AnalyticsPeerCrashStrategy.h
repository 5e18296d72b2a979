#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "AnalyticsHttpPeer.h"

namespace testpeers {

/// The crash strategy (answer 302) as a bare struct: isMerge as an integer at tag 0 and, when
/// there are entries, map<string,bytes> at tag 1.
std::string BuildAnalyticsPeerCrashStrategy(int8_t isMerge, const std::map<std::string, std::string>& valueMap = {});

/// Scripts the crash commands. Crash strategy queries (202) get answer 302 with queryIsMerge when
/// it is set (otherwise the default script). Crash uploads (206) get the default script's mode,
/// status and result with answer 302 carrying uploadIsMerge when it is set, else with their own
/// command (206) and no answer object.
void ScriptAnalyticsPeerCrashCommands(AnalyticsHttpPeer& peer, const AnalyticsHttpPeer::Script& defaultScript,
                                      std::optional<int8_t> queryIsMerge, std::optional<int8_t> uploadIsMerge);

} // namespace testpeers
