#pragma once

#include <string>

#include "ServiceStandIn.h"

namespace HalvornGame {

// Loads one binary table at a time from its resource folder.
class SormBinLoader : public Zudad::Singleton<SormBinLoader>, private TracedService {
public:
    SormBinLoader() : TracedService("SormBinLoader") {}

    static void Init() {
        Create();
        ServiceTrace::Note("SormBinLoader::Init");
    }
    static void Release() { DestroyInstance(); }

    void SetResPath(const std::string& path) { mResPath = path; }
    const std::string& GetResPath() const { return mResPath; }

private:
    std::string mResPath;
};

} // namespace HalvornGame
