#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The device's network status, which a phone reads from its reachability monitor: Wi-Fi unless a
// test or the --network flag sets another.
namespace host {

constexpr int32_t kNetworkStatusNone = 0;
constexpr int32_t kNetworkStatusWiFi = 1;
constexpr int32_t kNetworkStatusCellular = 3;

int32_t GetNetworkStatus();
// Any value is kept as it stands; readers treat an unknown one as no network.
void SetNetworkStatus(int32_t status);
// "wifi", "cellular" or "none"; anything else is nullopt.
std::optional<int32_t> NetworkStatusFromName(const std::string& name);

} // namespace host
