/*
 * Reads one environment variable and accepts only the exact text "1".
 */
#include "AutoRun.h"

#include <cstdlib>
#include <cstring>

namespace HalvornGame {

bool AutoRun::Wanted() {
    const char* value = std::getenv(kSetting);
    return value != nullptr && std::strcmp(value, "1") == 0;
}

} // namespace HalvornGame
