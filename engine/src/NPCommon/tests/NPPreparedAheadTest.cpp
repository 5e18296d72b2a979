#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <pthread.h>

#include "NPPreparedAhead.h"
#include "NPStartHelper.h"
#include "TestSupport.h"
#include "r3aFile.h"

namespace NPPreparedAheadTestCases {

namespace {

using testing::ElementsAre;
using testing::Pair;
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
        return [this](const std::string& file, size_t) {
            Queue::Made made;
            made.thing = MakeOne(file);
            return made;
        };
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
    Queue mA{"a", nullptr, SIZE_MAX};
    Queue mB{"b", nullptr, SIZE_MAX};
    // Holds the helper on its file while the queues under test wait their turn.
    Queue mBlocker{"blocker", nullptr, SIZE_MAX};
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
    EXPECT_TRUE(mA.Take("a1").value().thing);
    EXPECT_TRUE(mA.Take("a3").value().thing);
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
    EXPECT_FALSE(mA.Take("a3"));
    // The release comes late enough for the take to be waiting already, were it not to wait.
    std::thread release([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        mMaker.Release("a1");
    });
    const std::optional<Queue::Taken> a1 = mA.Take("a1");
    release.join();
    ASSERT_TRUE(a1 && a1->thing);
    EXPECT_EQ(*a1->thing, "a1");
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
    auto dropped = std::make_unique<Queue>("dropped", nullptr, SIZE_MAX);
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
    ASSERT_TRUE(mA.MakeNow("a0", [](const std::string& file, size_t) {
        Queue::Made made;
        made.thing = std::make_unique<std::string>(file);
        return made;
    }));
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

// A queue holds at most its budget: each making is told what is left, one that keeps to it defers
// what does not fit, and a thing over what was left is not kept. What is deferred is its use's.
TEST_F(PreparedAhead, WhatIsOverTheBudgetIsLeftToItsUse) {
    Queue queue("budgeted", nullptr, 10);
    std::mutex mutex;
    std::map<std::string, size_t> told;
    const Queue::Make make = [&](const std::string& file, size_t left) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            told[file] = left;
        }
        Queue::Made made;
        made.bytes = file == "greedy" ? 100 : 4;
        if (file != "greedy" && made.bytes > left) {
            return Queue::Made::Deferred();
        }
        made.thing = std::make_unique<std::string>(file);
        return made;
    };
    ASSERT_TRUE(queue.Start({"a", "b", "greedy", "c"}, make));
    Drain();
    EXPECT_THAT(told, ElementsAre(Pair("a", 10u), Pair("b", 6u), Pair("c", 2u), Pair("greedy", 2u)));
    EXPECT_EQ(queue.PreparedBytes(), 8u);
    EXPECT_FALSE(queue.Take("greedy"));
    EXPECT_FALSE(queue.Take("c"));
    ASSERT_TRUE(queue.Take("a").value().thing);
    EXPECT_EQ(queue.PreparedBytes(), 4u);
    // What a take freed is there for the next making.
    EXPECT_TRUE(queue.MakeNow("c", make));
    EXPECT_EQ(queue.PreparedBytes(), 8u);
}

// A list is cut at kMaxListed names with a line: a list of any length costs the start at most that.
TEST_F(PreparedAhead, AListLongerThanTheCapIsCutWithALine) {
    Queue queue("long", nullptr, SIZE_MAX);
    std::vector<std::string> names;
    for (size_t i = 0; i < Queue::kMaxListed + 3; ++i) {
        names.push_back("n" + std::to_string(i));
    }
    names.push_back("n0"); // listed already: neither counted nor cut
    std::atomic<size_t> made{0};
    testsupport::LogCapture log;
    ASSERT_TRUE(queue.Start(names, [&made](const std::string& file, size_t) {
        ++made;
        Queue::Made one;
        one.thing = std::make_unique<std::string>(file);
        return one;
    }));
    queue.Finish();
    EXPECT_EQ(made.load(), Queue::kMaxListed);
    EXPECT_TRUE(queue.Has("n0"));
    EXPECT_FALSE(queue.Has("n" + std::to_string(Queue::kMaxListed)));
    EXPECT_TRUE(log.Contains("the long' list holds more than 4096 names; 3 are left to their use"));
}

// A take gives what its use would read now: the thing made from a file that is still the one its
// name opens, the failure of a file that still fails, and nothing (with a line for a changed file)
// where the name opens another file than the making read.
TEST_F(PreparedAhead, ATakeGivesWhatItsUseWouldReadNow) {
    testsupport::FileSandbox sandbox;
    for (const char* name : {"same", "changed", "removed", "damaged"}) {
        sandbox.Bundle().Write(name, "1");
    }
    Queue queue("files", nullptr, SIZE_MAX);
    std::atomic<int> reads{0};
    const Queue::Make read = [&reads](const std::string& file, size_t) {
        ++reads;
        Queue::Made made;
        r3aFile* opened = r3aFileOpen(file.c_str(), "rb", nullptr);
        char first = 0;
        if (opened != nullptr && r3aFileRead(&first, 1, 1, opened) == 1 && first != 'x') {
            made.thing = std::make_unique<std::string>(1, first);
        }
        r3aFileClose(opened);
        return made;
    };
    sandbox.Bundle().Write("damaged", "x");
    ASSERT_TRUE(queue.Start({"same", "changed", "removed", "damaged", "missing", "appears"}, read));
    queue.Finish();
    EXPECT_EQ(reads.load(), 6);
    sandbox.Bundle().Write("changed", "22");
    std::remove((sandbox.Bundle().Path() + "/removed").c_str());
    sandbox.Bundle().Write("appears", "3");
    testsupport::LogCapture log;
    const std::optional<Queue::Taken> same = queue.Take("same");
    ASSERT_TRUE(same && same->thing);
    EXPECT_EQ(*same->thing, "1");
    EXPECT_FALSE(queue.Take("changed"));
    EXPECT_TRUE(log.Contains("changed changed since it was made ahead; it is read again"));
    EXPECT_FALSE(queue.Take("removed"));
    EXPECT_FALSE(queue.Take("appears"));
    for (const char* failed : {"damaged", "missing"}) {
        const std::optional<Queue::Taken> taken = queue.Take(failed);
        ASSERT_TRUE(taken) << failed << ": its use would try it a second time";
        EXPECT_EQ(taken->thing, nullptr) << failed;
    }
    EXPECT_EQ(reads.load(), 6);
}

// A failure is kept for its use only when it is the file's own: a making that fails after the file
// opened for a fault not in it (a read error, a refused allocation, noted or thrown) keeps nothing,
// and the use reads the file itself; one whose content it rejected is kept, as is a missing file.
TEST_F(PreparedAhead, OnlyAFailureOfTheFilesOwnIsKeptForItsUse) {
    testsupport::FileSandbox sandbox;
    for (const char* name : {"rejected", "faulted", "exhausted"}) {
        sandbox.Bundle().Write(name, "1");
    }
    Queue queue("files", nullptr, SIZE_MAX);
    const Queue::Make fail = [](const std::string& file, size_t) {
        r3aFile* opened = r3aFileOpen(file.c_str(), "rb", nullptr);
        r3aFileClose(opened);
        if (file == "faulted") {
            r3a::OpenedFiles::NoteFault();
        } else if (file == "exhausted") {
            throw std::bad_alloc();
        }
        return Queue::Made{};
    };
    ASSERT_TRUE(queue.Start({"rejected", "faulted", "exhausted", "missing"}, fail));
    queue.Finish();
    for (const char* own : {"rejected", "missing"}) {
        const std::optional<Queue::Taken> taken = queue.Take(own);
        ASSERT_TRUE(taken) << own << ": its use would try it a second time";
        EXPECT_EQ(taken->thing, nullptr) << own;
    }
    for (const char* notOwn : {"faulted", "exhausted"}) {
        EXPECT_FALSE(queue.Take(notOwn)) << notOwn << ": its use would learn a failure not in the file";
    }
    // A fault noted outside a making is nobody's.
    const r3a::OpenedFiles outer;
    {
        const r3a::OpenedFiles inner;
        r3a::OpenedFiles::NoteFault();
        EXPECT_TRUE(inner.Faulted());
    }
    EXPECT_TRUE(outer.Faulted()) << "a fault within is a fault of the work around it";
    EXPECT_FALSE(r3a::OpenedFiles().Faulted());
}

// A making that finds too little of the budget left may stop the list: nothing after it is made
// ahead, and one line says how many names are left to their uses.
TEST_F(PreparedAhead, AMakingOverTheBudgetStopsTheList) {
    Queue queue("stopped", nullptr, 10);
    std::mutex mutex;
    std::vector<std::string> made;
    const Queue::Make make = [&](const std::string& file, size_t left) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            made.push_back(file);
        }
        if (file == "large" && left < 100) {
            return Queue::Made::OverBudget();
        }
        Queue::Made one;
        one.thing = std::make_unique<std::string>(file);
        one.bytes = 1;
        return one;
    };
    testsupport::LogCapture log;
    ASSERT_TRUE(queue.Start({"a", "large", "b", "c"}, make));
    // Finish would make what the helper has not reached yet, "b" among it while "large" is made.
    Drain();
    queue.Finish();
    EXPECT_THAT(made, ElementsAre("a", "large"));
    EXPECT_TRUE(queue.Has("a"));
    EXPECT_FALSE(queue.Take("large"));
    EXPECT_FALSE(queue.Take("b"));
    EXPECT_TRUE(
        log.Contains("large passes what is left of the stopped' budget; it and the 2 names after it are "
                     "left to their use"));
    // A later list is made again.
    ASSERT_TRUE(queue.Start({"d"}, make));
    queue.Finish();
    EXPECT_TRUE(queue.Has("d"));
}

} // namespace

} // namespace NPPreparedAheadTestCases
