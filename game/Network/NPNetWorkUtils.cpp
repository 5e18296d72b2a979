/*
 * Maps the host's network status to the connection layer's network types and supplies the clock
 * for request time-outs.
 */
#include "NPNetWorkUtils.h"

#include "HostNetwork.h"
#include "r3aTimer.h"

namespace HalvornGame {

int32_t NPNetWorkUtils::GetCurrentNetworkType() {
    switch (host::GetNetworkStatus()) {
        case 1:
            return kNetworkWiFi;
        case 2:
        case 3:
            return kNetworkMobile;
        default:
            return kNetworkNone;
    }
}

bool NPNetWorkUtils::IsNetworkAvailable() {
    return GetCurrentNetworkType() != kNetworkNone;
}

double NPNetWorkUtils::GetCurTime() {
    // Dividing as double keeps the fraction: 2500 becomes 2.5.
    return static_cast<double>(r3aTimerGetUST()) / 1000.0;
}

} // namespace HalvornGame
