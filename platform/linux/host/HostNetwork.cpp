/*
 * Holds one process-wide network status and tells registered observers when it changes.
 * SetNetworkStatus swaps the atomic status first, then copies the observer list under the mutex
 * and calls the copies after releasing it. Adding and removing edit that same list under the same
 * mutex, by id.
 */
#include "HostNetwork.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

namespace host {

namespace {
std::atomic<int32_t> gStatus{kNetworkStatusWiFi};

// Guards the observer list and the id counter; the status is atomic and is read and swapped
// without it.
std::mutex gNetworkObserversMutex;
// Never destroyed: a worker thread may change the status while the process runs its exit handlers.
std::vector<std::pair<NetworkObserverId, NetworkObserver>>& gNetworkObservers =
    *new std::vector<std::pair<NetworkObserverId, NetworkObserver>>();
NetworkObserverId gNextNetworkObserverId = 1;
} // namespace

int32_t GetNetworkStatus() {
    return gStatus.load(std::memory_order_relaxed);
}

void SetNetworkStatus(int32_t status) {
    // Comparing and storing in one step lets a single caller report a change: if two threads set 3
    // over 1, the first gets back 1 and notifies, the second gets back 3 and returns.
    if (gStatus.exchange(status, std::memory_order_relaxed) == status) {
        return;
    }
    // Observers run without the lock: one may add or remove observers, or change the status again.
    std::vector<NetworkObserver> observers;
    {
        std::lock_guard<std::mutex> lock(gNetworkObserversMutex);
        for (const auto& entry : gNetworkObservers) {
            observers.push_back(entry.second);
        }
    }
    for (const NetworkObserver& observer : observers) {
        observer(status);
    }
}

NetworkObserverId AddNetworkObserver(NetworkObserver observer) {
    if (!observer) {
        return 0;
    }
    std::lock_guard<std::mutex> lock(gNetworkObserversMutex);
    // Counting starts at 1, which keeps 0 free for the refused empty observer.
    const NetworkObserverId id = gNextNetworkObserverId++;
    gNetworkObservers.emplace_back(id, std::move(observer));
    return id;
}

void RemoveNetworkObserver(NetworkObserverId id) {
    std::lock_guard<std::mutex> lock(gNetworkObserversMutex);
    gNetworkObservers.erase(std::remove_if(gNetworkObservers.begin(), gNetworkObservers.end(),
                                           [id](const auto& entry) { return entry.first == id; }),
                            gNetworkObservers.end());
}

// The match is exact and case-sensitive: "WiFi" gives nullopt.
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
