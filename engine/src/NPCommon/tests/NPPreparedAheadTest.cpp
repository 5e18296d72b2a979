#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <pthread.h>

#include "NPPreparedAhead.h"
#include "NPStartHelper.h"

namespace NPPreparedAheadTestCases {

namespace {

using testing::ElementsAre;
using Queue = NPPreparedAhead<std::string>;

// A make that logs each file with the thread that made it, and holds a file marked so until it is
// released: the tests decide where the shared helper stands. "missing" makes nothing.
class Maker {
public:
    // Has the making of file run action first, on the making thread.
    void During(const std::string& file, std::function<void()> action) {
        std::lock_guard<std::mutex> lock(mMutex);
        mDuring[file] = std::move(action);
    }

    void Hold(const std::string& file) {
        std::lock_guard<std::mutex> lock(mMutex);
        mHeld.insert(file);
    }

    void Release(const std::string& file) {
        std::lock_guard<std::mutex> lock(mMutex);
        mHeld.erase(file);
        mChanged.notify_all();
    }

    void ReleaseAll() {
        std::lock_guard<std::mutex> lock(mMutex);
        mHeld.clear();
        mChanged.notify_all();
    }

    // Returns once the making of file has begun.
    void WaitUntilMaking(const std::string& file) {
        std::unique_lock<std::mutex> lock(mMutex);
        mChanged.wait(lock, [&] {
            return std::any_of(mLog.begin(), mLog.end(),
                               [&](const std::string& line) { return line.rfind(file + " ", 0) == 0; });
        });
    }

    std::vector<std::string> Log() {
        std::lock_guard<std::mutex> lock(mMutex);
        return mLog;
    }

    Queue::Make Make() {
        return [this](const std::string& file) { return MakeOne(file); };
    }

private:
    std::unique_ptr<std::string> MakeOne(const std::string& file) {
        char name[16] = {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        std::unique_lock<std::mutex> lock(mMutex);
        mLog.push_back(file + (std::string(name) == "StartHelper" ? " by helper" : " by caller"));
        mChanged.notify_all();
        if (const auto during = mDuring.find(file); during != mDuring.end()) {
            const std::function<void()> action = during->second;
            lock.unlock();
            action();
            lock.lock();
        }
        mChanged.wait(lock, [&] { return mHeld.count(file) == 0; });
        return file == "missing" ? nullptr : std::make_unique<std::string>(file);
    }

    std::mutex mMutex;
    std::condition_variable mChanged;
    std::set<std::string> mHeld;
    std::map<std::string, std::function<void()>> mDuring;
    std::vector<std::string> mLog;
};

// Returns once the helper has run every job posted before.
void Drain() {
    std::promise<void> ran;
    ASSERT_TRUE(NPStartHelper::Post([&ran] { ran.set_value(); }));
    ran.get_future().wait();
}

class PreparedAhead : public testing::Test {
protected:
    // A failed case leaves no held make behind to stall the next case's jobs.
    void TearDown() override {
        mMaker.ReleaseAll();
        Drain();
    }

    Maker mMaker;
    Queue mA;
    Queue mB;
    // Holds the helper on its file while the queues under test wait their turn.
    Queue mBlocker;
};

// One named helper works through the queues' lists one after another, in the order they were started.
TEST_F(PreparedAhead, QueuesShareTheHelperInTheOrderTheyWereStarted) {
    mMaker.Hold("a1");
    mMaker.Hold("b1");
    ASSERT_TRUE(mA.Start({"a1", "a2"}, mMaker.Make()));
    ASSERT_TRUE(mB.Start({"b1"}, mMaker.Make()));
    mMaker.WaitUntilMaking("a1");
    EXPECT_THAT(mMaker.Log(), ElementsAre("a1 by helper"));
    mMaker.Release("a1");
    mMaker.WaitUntilMaking("b1");
    EXPECT_THAT(mMaker.Log(), ElementsAre("a1 by helper", "a2 by helper", "b1 by helper"));
    mMaker.Release("b1");
    EXPECT_EQ(mA.Finish(), 2u);
    EXPECT_EQ(mB.Finish(), 1u);
}

// Finish does not wait for another queue's list: it makes what the helper has not reached itself,
// waits only for the file the helper is making for its own queue, and counts only the helper's.
TEST_F(PreparedAhead, FinishMakesTheRestOnTheCallerAndCountsTheHelpers) {
    mMaker.Hold("a1");
    ASSERT_TRUE(mA.Start({"a1", "a2", "a3"}, mMaker.Make()));
    ASSERT_TRUE(mB.Start({"b1", "b2"}, mMaker.Make()));
    mMaker.WaitUntilMaking("a1");
    EXPECT_EQ(mB.Finish(), 0u);
    EXPECT_TRUE(mB.Has("b1") && mB.Has("b2")) << "kept as if made ahead";

    std::future<size_t> finishA = std::async(std::launch::async, [this] { return mA.Finish(); });
    mMaker.WaitUntilMaking("a3");
    mMaker.Release("a1");
    EXPECT_EQ(finishA.get(), 1u);
    ASSERT_NE(mA.Take("a1"), nullptr);
    ASSERT_NE(mA.Take("a3"), nullptr);
    Drain();
    EXPECT_THAT(mMaker.Log(),
                ElementsAre("a1 by helper", "b1 by caller", "b2 by caller", "a2 by caller", "a3 by caller"));
}

// A take of the file the helper is making waits for it; one of a file not reached yet returns
// nothing at once, and the helper then skips that file.
TEST_F(PreparedAhead, TakeWaitsForTheFileBeingMadeAndRemovesOneNotReached) {
    mMaker.Hold("a1");
    ASSERT_TRUE(mA.Start({"a1", "a2", "a3"}, mMaker.Make()));
    mMaker.WaitUntilMaking("a1");
    EXPECT_EQ(mA.Take("a3"), nullptr);
    // The release comes late enough for the take to be waiting already, were it not to wait.
    std::thread release([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        mMaker.Release("a1");
    });
    const std::unique_ptr<std::string> a1 = mA.Take("a1");
    release.join();
    ASSERT_NE(a1, nullptr);
    EXPECT_EQ(*a1, "a1");
    Drain();
    EXPECT_EQ(mA.Finish(), 2u);
    EXPECT_THAT(mMaker.Log(), ElementsAre("a1 by helper", "a2 by helper"));
}

// A second Start appends what is neither listed, being made nor kept, while the queue's job runs
// and after it ended: everything is made once, in order, even what makes nothing.
TEST_F(PreparedAhead, StartOnAStartedQueueAppends) {
    mMaker.Hold("a1");
    ASSERT_TRUE(mA.Start({"a1", "missing", "a2"}, mMaker.Make()));
    mMaker.WaitUntilMaking("a1");
    ASSERT_TRUE(mA.Start({"a1", "a2", "missing", "a3", "a3"}, mMaker.Make()));
    mMaker.Release("a1");
    Drain();
    ASSERT_TRUE(mA.Start({"a3", "a4"}, mMaker.Make()));
    Drain();
    EXPECT_EQ(mA.Finish(), 4u);
    EXPECT_THAT(mMaker.Log(), ElementsAre("a1 by helper", "missing by helper", "a2 by helper", "a3 by helper",
                                          "a4 by helper"));
}

// The job of a queue dropped and destroyed before its turn makes nothing and touches nothing freed.
TEST_F(PreparedAhead, AJobOfADroppedAndDestroyedQueueMakesNothing) {
    mMaker.Hold("b1");
    ASSERT_TRUE(mB.Start({"b1"}, mMaker.Make()));
    auto dropped = std::make_unique<Queue>();
    ASSERT_TRUE(dropped->Start({"a1", "a2"}, mMaker.Make()));
    mMaker.WaitUntilMaking("b1");
    EXPECT_EQ(dropped->Drop(), 0u);
    dropped.reset();
    mMaker.Release("b1");
    Drain();
    EXPECT_THAT(mMaker.Log(), ElementsAre("b1 by helper"));
}

// A Start after a Drop makes its own list only, after the jobs posted before it: the dropped job
// left behind in the helper's line does not make the new list early.
TEST_F(PreparedAhead, DropThenStartMakesTheNewListOnlyInItsTurn) {
    mMaker.Hold("x");
    ASSERT_TRUE(mBlocker.Start({"x"}, mMaker.Make()));
    ASSERT_TRUE(mA.Start({"a1", "a2"}, mMaker.Make()));
    ASSERT_TRUE(mB.Start({"b1"}, mMaker.Make()));
    mMaker.WaitUntilMaking("x");
    mA.Put("a0", std::make_unique<std::string>("a0"));
    EXPECT_EQ(mA.Drop(), 1u);
    ASSERT_TRUE(mA.Start({"a2", "a3"}, mMaker.Make()));
    mMaker.Release("x");
    Drain();
    EXPECT_THAT(mMaker.Log(), ElementsAre("x by helper", "b1 by helper", "a2 by helper", "a3 by helper"));
    EXPECT_EQ(mA.Finish(), 2u);
    EXPECT_FALSE(mA.Has("a1"));
}

// A Drop while a Finish makes a file keeps nothing of that file and ends the Finish there: the list
// of a Start after the Drop is the helper's.
TEST_F(PreparedAhead, ADropDuringFinishKeepsNothingOfIt) {
    mMaker.Hold("x");
    ASSERT_TRUE(mBlocker.Start({"x"}, mMaker.Make()));
    ASSERT_TRUE(mA.Start({"a1", "a2"}, mMaker.Make()));
    mMaker.WaitUntilMaking("x");
    mMaker.During("a1", [this] {
        EXPECT_EQ(mA.Drop(), 0u);
        EXPECT_TRUE(mA.Start({"a3"}, mMaker.Make()));
    });
    EXPECT_EQ(mA.Finish(), 0u);
    EXPECT_FALSE(mA.Has("a1"));
    mMaker.Release("x");
    Drain();
    EXPECT_TRUE(mA.Has("a3"));
    EXPECT_THAT(mMaker.Log(), ElementsAre("x by helper", "a1 by caller", "a3 by helper"));
}

} // namespace

} // namespace NPPreparedAheadTestCases
