#include "HostNetwork.h"

#include <atomic>

namespace host {

namespace {
std::atomic<int32_t> gStatus{kNetworkStatusWiFi};
} // namespace

int32_t GetNetworkStatus() {
    return gStatus.load(std::memory_order_relaxed);
}

void SetNetworkStatus(int32_t status) {
    gStatus.store(status, std::memory_order_relaxed);
}

std::optional<int32_t> NetworkStatusFromName(const std::string& name) {
    if (name == "wifi") {
        return kNetworkStatusWiFi;
    }
    if (name == "cellular") {
        return kNetworkStatusCellular;
    }
    if (name == "none") {
        return kNetworkStatusNone;
    }
    return std::nullopt;
}

} // namespace host
