#include "TPlatformUtil.h"

namespace HalvornGame {

TPlatformUtil* TPlatformUtil::GetIns() {
    // Deliberately never deleted: platform callbacks may arrive until the process ends.
    static TPlatformUtil* instance = new TPlatformUtil();
    return instance;
}

TPlatformUtil::TPlatformUtil() {
    // TODO(TPlatformObserver): create the observer that turns platform results into events.
}

void TPlatformUtil::InitPlatform() {
    mInitialized = true;
    // TODO(NuboPlatform): NuboPlatform::GetInstance(), NuboSetObserver(observer),
    // NuboSetPermission(0x800084), NuboEnableCrashReport(true, true).
}

void TPlatformUtil::Update(float dt) {
    (void)dt;
    ++mUpdateCount;
    // TODO(TPlatformObserver): observer->OnDataPolling().
}

void TPlatformUtil::SetToken(int32_t type, const std::string& value, int32_t expiry) {
    if (type < 0 || type >= TTokenTypeCount) {
        return;
    }
    mTokens[type].value = value;
    mTokens[type].expiry = expiry;
}

void TPlatformUtil::KillWaitProcess() {
    // TODO(TPlatformObserver): observer->KillWait().
}

} // namespace HalvornGame
