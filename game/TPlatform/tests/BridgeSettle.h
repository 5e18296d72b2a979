#pragma once

// The platform bridge lives as long as the process: a test that drove it settles it again.

#include "TPlatformObserver.h"
#include "TPlatformUtil.h"

namespace bridgetest {

// A login still awaited is given up and a held result delivered, to whatever entity manager there
// is then (none: to nobody), and the last wake-up's platform is forgotten.
inline void Settle() {
    HalvornGame::TPlatformUtil* platform = HalvornGame::TPlatformUtil::GetIns();
    platform->GetObserver()->KillWait();
    platform->GetObserver()->OnDataPolling();
    platform->SetWakeupPlatform(HalvornGame::TPlatformUtil::kPlatformNone);
}

} // namespace bridgetest
