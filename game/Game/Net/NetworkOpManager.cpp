#include "NetworkOpManager.h"

#include "StrUtils.h"

namespace HalvornGame {

std::string NetworkOpManager::GetKickOffTipMsg(int32_t code, const std::string& text) {
    // The server's own words when it sent any; they are shown as text, never used as a format.
    return text.empty() ? StrUtils::GetLocalizetionStringWithArgs("TEXT_Network_Error", code) : text;
}

} // namespace HalvornGame
