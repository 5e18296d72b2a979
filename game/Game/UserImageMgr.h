#pragma once

#include <string>

#include "ServiceStandIn.h"

namespace HalvornGame {

// Downloads and caches the players' pictures.
class UserImageMgr : public Zudad::Singleton<UserImageMgr>, private TracedService {
public:
    UserImageMgr() : TracedService("UserImageMgr") {}

    void Init(const char* name) { ServiceTrace::Note(std::string("UserImageMgr::Init ") + name); }
};

} // namespace HalvornGame
