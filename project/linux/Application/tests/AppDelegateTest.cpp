// The delegate's part in the application's life cycle as the SDKs see it.
#include "AppDelegate.h"

#include "HostAppNotifications.h"

#include <gtest/gtest.h>

#include <vector>

namespace AppDelegateTestCases {

namespace {

using host::AppNotification;

TEST(AppDelegateTest, EachChangeOfTheLifeCycleIsPostedToTheSDKs) {
    // Before launch the game ignores the calls; the SDKs hear of them all the same.
    AppDelegate delegate{shell::ShellOptions{}};
    std::vector<AppNotification> heard;
    std::vector<host::AppObserverId> observers;
    for (AppNotification name : {AppNotification::kDidBecomeActive, AppNotification::kWillResignActive,
                                 AppNotification::kDidEnterBackground}) {
        observers.push_back(host::AddAppObserver(name, [&heard, name] { heard.push_back(name); }));
    }
    delegate.applicationDidBecomeActive();
    delegate.applicationWillResignActive();
    delegate.applicationDidEnterBackground();
    for (host::AppObserverId observer : observers) {
        host::RemoveAppObserver(observer);
    }
    EXPECT_EQ(heard, (std::vector<AppNotification>{AppNotification::kDidBecomeActive,
                                                   AppNotification::kWillResignActive,
                                                   AppNotification::kDidEnterBackground}));
}

} // namespace

} // namespace AppDelegateTestCases
