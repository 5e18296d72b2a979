#pragma once

#include <cstdint>

namespace HalvornGame {

// The network probes of the connection layer.
class NPNetWorkUtils {
public:
    static constexpr int32_t kNetworkNone = -1;
    static constexpr int32_t kNetworkWiFi = 0;
    static constexpr int32_t kNetworkMobile = 1;

    // From the host's network status: kNetworkWiFi, kNetworkMobile or kNetworkNone.
    static int32_t GetCurrentNetworkType();
    static bool IsNetworkAvailable();
    // Seconds on the engine's clock (r3aTimerGetUST), the clock of request time-outs.
    static double GetCurTime();
};

} // namespace HalvornGame
