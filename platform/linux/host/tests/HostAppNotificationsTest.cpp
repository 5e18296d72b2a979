/*
 * Checks how application observers are added, posted to and removed: by name, in the order added,
 * and while a post is running. Each test records its callbacks in a local vector and compares the
 * sequence. Observers stay registered until removed, so each test takes its own away before the
 * vector they write to is gone.
 */
#include "HostAppNotifications.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace HostAppNotificationsTestCases {

namespace {

using host::AppNotification;

TEST(HostAppNotificationsTest, ObserversOfTheNameRunInTheOrderAddedUntilRemoved) {
    std::vector<std::string> ran;
    const host::AppObserverId first =
        host::AddAppObserver(AppNotification::kDidBecomeActive, [&ran] { ran.push_back("first"); });
    const host::AppObserverId other =
        host::AddAppObserver(AppNotification::kWillResignActive, [&ran] { ran.push_back("other"); });
    const host::AppObserverId second =
        host::AddAppObserver(AppNotification::kDidBecomeActive, [&ran] { ran.push_back("second"); });
    // A null callback is refused with id 0.
    EXPECT_EQ(host::AddAppObserver(AppNotification::kDidBecomeActive, nullptr), 0u);

    host::PostAppNotification(AppNotification::kDidBecomeActive);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));

    ran.clear();
    host::RemoveAppObserver(first);
    host::RemoveAppObserver(12345); // unknown: nothing happens
    host::PostAppNotification(AppNotification::kDidBecomeActive);
    // No observer of this name is registered here, so the post adds nothing to ran.
    host::PostAppNotification(AppNotification::kWillTerminate);
    EXPECT_EQ(ran, (std::vector<std::string>{"second"}));

    host::RemoveAppObserver(other);
    host::RemoveAppObserver(second);
}

TEST(HostAppNotificationsTest, AnObserverMayRemoveItselfAndAddAnotherWhileRunning) {
    std::vector<std::string> ran;
    host::AppObserverId self = 0;
    host::AppObserverId added = 0;
    // The callback reads self by reference: the id is assigned when AddAppObserver returns, before
    // the post below runs it.
    self = host::AddAppObserver(AppNotification::kWillTerminate, [&] {
        ran.push_back("self");
        host::RemoveAppObserver(self);
        added = host::AddAppObserver(AppNotification::kWillTerminate, [&ran] { ran.push_back("added"); });
    });
    host::PostAppNotification(AppNotification::kWillTerminate);
    // An observer added during a post waits for the next one.
    EXPECT_EQ(ran, (std::vector<std::string>{"self"}));
    host::PostAppNotification(AppNotification::kWillTerminate);
    EXPECT_EQ(ran, (std::vector<std::string>{"self", "added"}));
    host::RemoveAppObserver(added);
}

} // namespace

} // namespace HostAppNotificationsTestCases
