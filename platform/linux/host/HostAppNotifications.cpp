#include "HostAppNotifications.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace host {

namespace {

struct ObserverEntry {
    AppObserverId id;
    AppNotification name;
    AppObserver observer;
};

std::mutex gObserversMutex;
// Made once and never destroyed: the SDKs' worker threads may still read it while the process
// runs its exit handlers.
std::vector<ObserverEntry>& gEntries = *new std::vector<ObserverEntry>();
AppObserverId gNextId = 1;

} // namespace

AppObserverId AddAppObserver(AppNotification name, AppObserver observer) {
    if (!observer) {
        return 0;
    }
    std::lock_guard<std::mutex> lock(gObserversMutex);
    const AppObserverId id = gNextId++;
    gEntries.push_back({id, name, std::move(observer)});
    return id;
}

void RemoveAppObserver(AppObserverId id) {
    std::lock_guard<std::mutex> lock(gObserversMutex);
    gEntries.erase(
        std::remove_if(gEntries.begin(), gEntries.end(), [id](const ObserverEntry& entry) { return entry.id == id; }),
        gEntries.end());
}

void PostAppNotification(AppNotification name) {
    // Observers run without the lock: one may add or remove observers, or post from another thread.
    std::vector<AppObserver> observers;
    {
        std::lock_guard<std::mutex> lock(gObserversMutex);
        for (const ObserverEntry& entry : gEntries) {
            if (entry.name == name) {
                observers.push_back(entry.observer);
            }
        }
    }
    for (const AppObserver& observer : observers) {
        observer();
    }
}

} // namespace host
