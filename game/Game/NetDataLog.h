#pragma once

#include "ServiceStandIn.h"

namespace HalvornGame {

// Sends the game's statistics records.
HALVORN_SERVICE_STANDIN(
    NetDataLog, void Init(const char* name) { ServiceTrace::Note(std::string("NetDataLog::Init ") + name); });

} // namespace HalvornGame
