// The delegate's part in the application's life cycle as the SDKs see it.
#include "AppDelegate.h"

#include "CorvaneRequest.h"
#include "HostAppNotifications.h"
#include "HostRunLoop.h"
#include "HttpTestPeer.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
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

// The messaging SDK's transfer threads read its statics and post to the run loop, which the exit
// destroys: the exit waits for one still running, for its grace and no longer.
TEST(AppDelegateTest, TheExitWaitsForARunningTransferOfTheMessagingSDKForItsGrace) {
    testpeers::HttpTestPeer peer;
    ASSERT_TRUE(peer.Start());
    peer.SetHeldBody("/held", "{}");
    AppDelegate delegate{shell::ShellOptions{}};
    {
        CorvaneRequest request({}, "GET", nullptr, peer.Url("/held"));
        request.connect();
        // A GET of the SDK carries its query mark even without parameters.
        ASSERT_TRUE(peer.WaitForRequests("/held?", 1, testsupport::kHangGuard));
        testsupport::LogCapture log;
        const auto start = std::chrono::steady_clock::now();
        delegate.applicationWillTerminate();
        // A lower bound on the time taken (its grace of 3 s, less the clock's rounding), which no
        // load can break.
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2950));
        EXPECT_TRUE(log.Contains("a transfer of the messaging SDK was still running at exit"));
    }
    peer.ReleaseHeld("/held");
    EXPECT_TRUE(CorvaneRequest::waitForTransfers(testsupport::kHangGuard));
    host::RunDueTasks();
}

} // namespace

} // namespace AppDelegateTestCases
