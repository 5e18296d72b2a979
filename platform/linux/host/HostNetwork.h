#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// The device's network status, which a phone reads from its reachability monitor: Wi-Fi unless a
// test or the --network flag sets another.
namespace host {

constexpr int32_t kNetworkStatusNone = 0;
constexpr int32_t kNetworkStatusWiFi = 1;
constexpr int32_t kNetworkStatusCellular = 3;

int32_t GetNetworkStatus();
// Any value is kept as it stands; readers treat an unknown one as no network. A change of the
// status runs the observers, on the calling thread, as the phone's reachability monitor tells of it.
void SetNetworkStatus(int32_t status);

using NetworkObserver = std::function<void(int32_t status)>;
// Names one added observer; 0 names none.
using NetworkObserverId = uint64_t;
// Any thread: observer runs at every later change of the status. An empty observer adds nothing (0).
NetworkObserverId AddNetworkObserver(NetworkObserver observer);
// Any thread: the observer runs no more; an unknown id is ignored.
void RemoveNetworkObserver(NetworkObserverId id);
// "wifi", "cellular" or "none"; anything else is nullopt.
std::optional<int32_t> NetworkStatusFromName(const std::string& name);

} // namespace host
