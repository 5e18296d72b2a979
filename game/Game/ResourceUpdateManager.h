#pragma once

#include <string>

#include "ServiceStandIn.h"

namespace HalvornGame {

// The resource update. Until the update check and downloads land it finds nothing to fetch: its
// first update ends the update at once, as the real one does after its check, so the tables load
// and the start-up pages move on.
class ResourceUpdateManager : public Zudad::Singleton<ResourceUpdateManager>, private TracedService {
public:
    ResourceUpdateManager() : TracedService("ResourceUpdateManager") {}

    // The first call builds the table models, fills the sound lists and tells the entities that
    // the update is over (10/359); later calls do nothing.
    void Update(float dt);

    bool IsFinished() const { return mFinished; }
    // The build identifier the debug overlay shows; empty in normal builds.
    const std::string& GetCIVersion() const { return mCIVersion; }

private:
    bool mFinished = false;
    std::string mCIVersion;
};

} // namespace HalvornGame
