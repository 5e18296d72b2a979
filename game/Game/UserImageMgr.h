#pragma once

#include "ServiceStandIn.h"

namespace HalvornGame {

// Downloads and caches the players' pictures.
HALVORN_SERVICE_STANDIN(
    UserImageMgr,
    void Init(const char* name) { ServiceTrace::Note(std::string("UserImageMgr::Init ") + name); });

} // namespace HalvornGame
