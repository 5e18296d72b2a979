#pragma once

#include <string>

#include "ServiceStandIn.h"

namespace HalvornGame {

// Sends the game's statistics records.
class NetDataLog : public Zudad::Singleton<NetDataLog>, private TracedService {
public:
    NetDataLog() : TracedService("NetDataLog") {}

    void Init(const char* name) { ServiceTrace::Note(std::string("NetDataLog::Init ") + name); }
};

} // namespace HalvornGame
