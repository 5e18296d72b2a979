#pragma once

#include <cstdint>
#include <functional>

// The application's life-cycle notifications, as the phone's notification center posts them to
// SDKs that follow the application themselves. The shell posts them on the main thread as its
// application delegate hears of each change; observers run there, in the order they were added.
namespace host {

enum class AppNotification { kDidBecomeActive, kWillResignActive, kDidEnterBackground, kWillTerminate };

using AppObserver = std::function<void()>;
// Names one added observer; 0 names none.
using AppObserverId = uint64_t;

// Any thread: observer runs at every later post of name. An empty observer adds nothing (0).
AppObserverId AddAppObserver(AppNotification name, AppObserver observer);
// Any thread: the observer runs no more; an unknown id is ignored.
void RemoveAppObserver(AppObserverId id);
// Main thread: runs the observers of name. One added or removed meanwhile counts from the next post.
void PostAppNotification(AppNotification name);

} // namespace host
