#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "AnaTimerService.h"
#include "HostAwaitedWork.h"
#include "TestSupport.h"

namespace AnaTimerServiceTestCases {

constexpr int64_t kStartMs = 1000000;

// What the timers did, in order. sync() proves the timer thread has handled every timer due now:
// a marker due now fires after every timer due earlier or at the same time and scheduled before.
class Firings {
public:
    AnaTimerService::Task note(const std::string& name) {
        return [this, name] {
            std::lock_guard<std::mutex> lock(mMutex);
            mNames.push_back(name);
            mChanged.notify_all();
        };
    }

    std::vector<std::string> sync(AnaTimerService& timers) {
        bool markerFired = false;
        timers.scheduleTimer(0, false, [this, &markerFired] {
            std::lock_guard<std::mutex> lock(mMutex);
            markerFired = true;
            mChanged.notify_all();
        });
        std::unique_lock<std::mutex> lock(mMutex);
        mChanged.wait(lock, [&markerFired] { return markerFired; });
        return mNames;
    }

private:
    std::mutex mMutex;
    std::condition_variable mChanged;
    std::vector<std::string> mNames;
};

using Names = std::vector<std::string>;

TEST(AnaTimerServiceTest, TimersFireInDueOrderAsTheVirtualClockMoves) {
    testsupport::VirtualClock clock(kStartMs);
    AnaTimerService timers;
    Firings firings;
    timers.scheduleTimer(300, false, firings.note("c"));
    timers.scheduleTimer(100, false, firings.note("a1"));
    timers.scheduleTimer(200, false, firings.note("b"));
    timers.scheduleTimer(100, false, firings.note("a2"));
    struct Step {
        int64_t advanceMs;
        Names firedSoFar;
    };
    const Step steps[] = {
        {0, {}},
        {99, {}},
        {1, {"a1", "a2"}}, // equal due times fire in the order they were scheduled
        {150, {"a1", "a2", "b"}},
        {1000, {"a1", "a2", "b", "c"}},
    };
    for (const Step& step : steps) {
        clock.Advance(step.advanceMs);
        EXPECT_EQ(firings.sync(timers), step.firedSoFar) << "after " << step.advanceMs;
    }
    EXPECT_EQ(timers.timerCount(), 0u);
}

TEST(AnaTimerServiceTest, RepeatingTimersSkipMissedFiringsAndStopWhenInvalidated) {
    testsupport::VirtualClock clock(kStartMs);
    AnaTimerService timers;
    Firings firings;
    const AnaTimerService::TimerId id = timers.scheduleTimer(100, true, firings.note("tick"));
    clock.Advance(100);
    EXPECT_EQ(firings.sync(timers).size(), 1u);
    // Due at +200, +300; the clock jumps to +350: one firing, the next at +400.
    clock.Advance(250);
    EXPECT_EQ(firings.sync(timers).size(), 2u);
    clock.Advance(49);
    EXPECT_EQ(firings.sync(timers).size(), 2u);
    clock.Advance(1);
    EXPECT_EQ(firings.sync(timers).size(), 3u);
    EXPECT_TRUE(timers.isValid(id));
    EXPECT_TRUE(timers.invalidate(id));
    EXPECT_FALSE(timers.invalidate(id));
    EXPECT_FALSE(timers.isValid(id));
    clock.Advance(1000);
    EXPECT_EQ(firings.sync(timers).size(), 3u);
}

TEST(AnaTimerServiceTest, RearmMovesTheNextFiringOfAScheduledTimerOnly) {
    testsupport::VirtualClock clock(kStartMs);
    AnaTimerService timers;
    Firings firings;
    const AnaTimerService::TimerId once = timers.scheduleTimer(100, false, firings.note("once"));
    clock.Advance(50);
    EXPECT_TRUE(timers.rearm(once, 200)); // now due at +250
    clock.Advance(100);
    EXPECT_EQ(firings.sync(timers), Names{});
    clock.Advance(100);
    EXPECT_EQ(firings.sync(timers), Names{"once"});
    // A one-shot timer that fired is gone; re-arming it is refused and fires nothing.
    EXPECT_FALSE(timers.isValid(once));
    EXPECT_FALSE(timers.rearm(once, 10));
    clock.Advance(100);
    EXPECT_EQ(firings.sync(timers), Names{"once"});
    // A repeating timer re-armed earlier goes on from the new time.
    const AnaTimerService::TimerId tick = timers.scheduleTimer(1000, true, firings.note("tick"));
    EXPECT_TRUE(timers.rearm(tick, 10));
    clock.Advance(10);
    EXPECT_EQ(firings.sync(timers), (Names{"once", "tick"}));
    clock.Advance(1000);
    EXPECT_EQ(firings.sync(timers), (Names{"once", "tick", "tick"}));
    EXPECT_EQ(timers.scheduleTimer(10, false, AnaTimerService::Task()), 0u);
}

// A task that waits for a lock of the client must hold up only the timer thread: the caller's
// thread (the game's main thread) goes on scheduling and invalidating meanwhile.
TEST(AnaTimerServiceTest, TasksRunOnTheTimerThreadWhileTheCallerGoesOn) {
    testsupport::VirtualClock clock(kStartMs);
    AnaTimerService timers;
    std::mutex sdkLock;
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false;
    std::thread::id taskThread;
    std::unique_lock<std::mutex> holding(sdkLock);
    timers.scheduleTimer(10, false, [&] {
        {
            std::lock_guard<std::mutex> lock(mutex);
            entered = true;
            taskThread = std::this_thread::get_id();
            changed.notify_all();
        }
        std::lock_guard<std::mutex> waitForSdk(sdkLock);
    });
    clock.Advance(10);
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return entered; });
        EXPECT_NE(taskThread, std::this_thread::get_id());
    }
    const AnaTimerService::TimerId other = timers.scheduleTimer(1000, false, [] {});
    EXPECT_TRUE(timers.isValid(other));
    EXPECT_TRUE(timers.invalidate(other));
    holding.unlock();
    timers.shutdown();
    EXPECT_EQ(timers.timerCount(), 0u);
}

// The game's loop on a virtual clock learns when the next timer falls due, so that it keeps its
// pace from then until the timer thread, which looks at the clock only now and then, has taken the
// task up; the running task is awaited work until it ends.
TEST(AnaTimerServiceTest, TheLoopSeesWhenATimerFallsDueAndAwaitsItsTask) {
    testsupport::VirtualClock clock(kStartMs);
    AnaTimerService timers;
    const int before = host::AwaitedWorkInFlight();
    const AnaTimerService::TimerId late = timers.scheduleTimer(300, false, [] {});
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false;
    bool release = false;
    int inFlightWhileRunning = 0;
    const AnaTimerService::TimerId early = timers.scheduleTimer(200, false, [&] {
        std::unique_lock<std::mutex> lock(mutex);
        entered = true;
        inFlightWhileRunning = host::AwaitedWorkInFlight();
        changed.notify_all();
        changed.wait(lock, [&] { return release; });
    });
    // The clock has not moved, so the thread has taken nothing up: the earliest due time stands.
    struct Case {
        int64_t atMs;
        bool passed;
    };
    const Case scheduled[] = {{kStartMs + 199, false}, {kStartMs + 200, true}};
    for (const Case& c : scheduled) {
        EXPECT_EQ(host::AwaitedDeadlinePassed(c.atMs), c.passed) << c.atMs;
    }
    ASSERT_TRUE(timers.rearm(early, 100));
    EXPECT_TRUE(host::AwaitedDeadlinePassed(kStartMs + 100));
    ASSERT_TRUE(timers.invalidate(late));
    ASSERT_TRUE(timers.rearm(early, 2000));
    EXPECT_FALSE(host::AwaitedDeadlinePassed(kStartMs + 1000)) << "the late timer is gone";
    ASSERT_TRUE(timers.rearm(early, 200));

    clock.Advance(200);
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return entered; });
        EXPECT_EQ(inFlightWhileRunning, before + 1);
        // Taken up: the loop waits on the running task now, not on a due time.
        EXPECT_FALSE(host::AwaitedDeadlinePassed(kStartMs + 200));
        release = true;
        changed.notify_all();
    }
    // Once the thread has stopped, no task of it is counted any more.
    timers.shutdown();
    EXPECT_EQ(host::AwaitedWorkInFlight(), before);
}

TEST(AnaTimerServiceTest, ShutdownDropsTheTimersAndTheNextTimerStartsAgain) {
    testsupport::VirtualClock clock(kStartMs);
    AnaTimerService timers;
    Firings firings;
    timers.scheduleTimer(100, false, firings.note("dropped"));
    timers.scheduleTimer(100, true, firings.note("dropped tick"));
    timers.shutdown();
    EXPECT_EQ(timers.timerCount(), 0u);
    timers.scheduleTimer(200, false, firings.note("after"));
    clock.Advance(200);
    EXPECT_EQ(firings.sync(timers), Names{"after"});
}

TEST(AnaTimerServiceTest, ARepeatingTaskMayInvalidateItself) {
    testsupport::VirtualClock clock(kStartMs);
    AnaTimerService timers;
    Firings firings;
    AnaTimerService::TimerId id = 0;
    std::mutex idMutex;
    auto note = firings.note("last");
    {
        std::lock_guard<std::mutex> lock(idMutex);
        id = timers.scheduleTimer(100, true, [&] {
            std::lock_guard<std::mutex> guard(idMutex);
            timers.invalidate(id);
            note();
        });
    }
    clock.Advance(500);
    EXPECT_EQ(firings.sync(timers), Names{"last"});
    clock.Advance(500);
    EXPECT_EQ(firings.sync(timers), Names{"last"});
}

} // namespace AnaTimerServiceTestCases
