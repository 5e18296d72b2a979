#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "NPAsyncTask.h"
#include "NPStreamingManager.h"

namespace NPStreamingManagerTestCases {

namespace {

// A one-way gate between threads: Wait blocks until Open. No timing involved.
class Gate {
public:
    void Open() {
        std::lock_guard<std::mutex> lock(mMutex);
        mOpen = true;
        mCondition.notify_all();
    }
    void Wait() {
        std::unique_lock<std::mutex> lock(mMutex);
        mCondition.wait(lock, [this] { return mOpen; });
    }

private:
    std::mutex mMutex;
    std::condition_variable mCondition;
    bool mOpen = false;
};

// What the main thread saw happen to tasks, in order ("init 1", "done 1", "quit 2", "delete 2").
struct Journal {
    std::vector<std::string> events;
    std::thread::id mainThread = std::this_thread::get_id();
    std::atomic<int> started{0};
    std::mutex startedMutex;
    std::condition_variable startedCondition;

    bool Has(const std::string& event) const {
        for (const std::string& e : events) {
            if (e == event) {
                return true;
            }
        }
        return false;
    }
    // Blocks until `count` tasks have entered OnTaskExec.
    void WaitStarted(int count) {
        std::unique_lock<std::mutex> lock(startedMutex);
        startedCondition.wait(lock, [&] { return started.load() >= count; });
    }
};

// A task whose work blocks until its gate opens, so "running" is a state a test can hold. Its
// completion checks that it runs on the main thread and sees everything the worker wrote.
class GatedTask : public NPAsyncTask {
public:
    GatedTask(Journal& journal, int id, bool gated = true) : mJournal(journal), mId(id), mGated(gated) {}
    ~GatedTask() override { Log("delete"); }

    void OnTaskInit() override {
        NPAsyncTask::OnTaskInit();
        Log("init");
    }
    void OnTaskExec() override {
        mWorker = std::this_thread::get_id();
        {
            std::lock_guard<std::mutex> lock(mJournal.startedMutex);
            ++mJournal.started;
            mJournal.startedCondition.notify_all();
        }
        if (mGated) {
            mGate.Wait();
        }
        mPayload.assign(4096, static_cast<uint8_t>(mId));
        mExecuted = true;
    }
    void OnTaskDone() override {
        Log("done");
        EXPECT_TRUE(mExecuted);
        EXPECT_EQ(mPayload.size(), 4096u);
        EXPECT_NE(mWorker, mJournal.mainThread);
    }
    void OnTaskQuit() override { Log("quit"); }

    void Release() { mGate.Open(); }
    bool Executed() const { return mExecuted; }

private:
    void Log(const char* what) {
        EXPECT_EQ(std::this_thread::get_id(), mJournal.mainThread) << what << " off the main thread";
        mJournal.events.push_back(std::string(what) + " " + std::to_string(mId));
    }

    Journal& mJournal;
    int mId;
    bool mGated;
    Gate mGate;
    // Written by the worker, read on the main thread after the done flag.
    std::vector<uint8_t> mPayload;
    bool mExecuted = false;
    std::thread::id mWorker;
};

// Spins (yielding, never sleeping) until the worker marks the task done; fails after a generous
// wall-clock bound instead of hanging the run.
void WaitDone(const NPAsyncTask* task) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!task->IsDone()) {
        ASSERT_LT(std::chrono::steady_clock::now(), limit) << "task never finished";
        std::this_thread::yield();
    }
}

std::vector<NPAsyncTask*> Listed(const std::list<NPAsyncTask*>& list) {
    return std::vector<NPAsyncTask*>(list.begin(), list.end());
}

class StreamingManager : public ::testing::Test {
protected:
    void SetUp() override { NPStreamingManager::Init(); }
    void TearDown() override {
        // Whatever a test left gated is let go, so the workers can be joined.
        for (GatedTask* task : mLive) {
            task->Release();
        }
        NPStreamingManager::ShutDown();
        // Tasks never given back are still the test's: with the pool gone, it deletes them.
        for (GatedTask* task : mLive) {
            delete task;
        }
    }

    NPStreamingManager& Pool() { return *NPStreamingManager::sInstance; }

    // A task kept alive by the test (mLive) until the test gives it back to the pool.
    GatedTask* Queue(int id, bool gated = true) {
        auto* task = new GatedTask(mJournal, id, gated);
        mLive.push_back(task);
        Pool().CreateStreamingTask(task);
        return task;
    }
    // The test gives the task back: the pool deletes it now or when collected.
    void Remove(GatedTask* task) {
        Pool().RemoveStreamingTask(task);
        Forget(task);
    }
    void Forget(GatedTask* task) {
        for (auto it = mLive.begin(); it != mLive.end(); ++it) {
            if (*it == task) {
                mLive.erase(it);
                return;
            }
        }
    }

    Journal mJournal;
    std::vector<GatedTask*> mLive;
};

TEST_F(StreamingManager, ThreeRunAtOnceTheLastQueuedWaitsInFrontAndCompletesOnlyInUpdate) {
    GatedTask* t[6] = {};
    for (int i = 1; i <= 5; ++i) {
        t[i] = Queue(i);
    }
    mJournal.WaitStarted(3);
    EXPECT_EQ(Listed(Pool().GetRunning()), (std::vector<NPAsyncTask*>{t[1], t[2], t[3]}));
    EXPECT_EQ(Listed(Pool().GetPending()), (std::vector<NPAsyncTask*>{t[5], t[4]}));
    EXPECT_EQ(mJournal.events, (std::vector<std::string>{"init 1", "init 2", "init 3"}));

    t[2]->Release();
    WaitDone(t[2]);
    // Finished on the worker, but the completion waits for the main thread's update.
    EXPECT_FALSE(mJournal.Has("done 2"));
    Pool().UpdateStreamingTask();
    EXPECT_EQ(mJournal.events, (std::vector<std::string>{"init 1", "init 2", "init 3", "done 2", "init 5"}));
    EXPECT_EQ(Listed(Pool().GetRunning()), (std::vector<NPAsyncTask*>{t[1], t[3], t[5]}));
    EXPECT_EQ(Listed(Pool().GetPending()), (std::vector<NPAsyncTask*>{t[4]}));

    // Collected tasks stay the creator's until given back.
    Remove(t[2]);
    EXPECT_TRUE(mJournal.Has("delete 2"));

    for (int i : {1, 3, 5}) {
        t[i]->Release();
        WaitDone(t[i]);
    }
    t[4]->Release();
    Pool().UpdateStreamingTask();
    EXPECT_EQ(Listed(Pool().GetRunning()), (std::vector<NPAsyncTask*>{t[4]}));
    WaitDone(t[4]);
    Pool().UpdateStreamingTask();
    EXPECT_TRUE(Pool().GetRunning().empty());
    for (int i : {1, 3, 4, 5}) {
        EXPECT_TRUE(mJournal.Has("done " + std::to_string(i)));
        Remove(t[i]);
    }
    EXPECT_FALSE(mJournal.Has("quit 1") || mJournal.Has("quit 3") || mJournal.Has("quit 4") ||
                 mJournal.Has("quit 5"));
}

TEST_F(StreamingManager, AFourthTaskQueuedBehindThreeFinishedOnesStartsInTheUpdateThatCollectsThem) {
    GatedTask* first[3];
    for (int i = 0; i < 3; ++i) {
        first[i] = Queue(i + 1, false);
    }
    for (GatedTask* task : first) {
        WaitDone(task);
    }
    GatedTask* fourth = Queue(4);
    EXPECT_EQ(Listed(Pool().GetPending()), (std::vector<NPAsyncTask*>{fourth}));
    Pool().UpdateStreamingTask();
    EXPECT_EQ(mJournal.events, (std::vector<std::string>{"init 1", "init 2", "init 3", "done 1", "done 2",
                                                         "done 3", "init 4"}));
    EXPECT_TRUE(Pool().GetPending().empty());
    fourth->Release();
    WaitDone(fourth);
    Pool().UpdateStreamingTask();
    EXPECT_TRUE(mJournal.Has("done 4"));

    // Nothing running and nothing waiting: an update changes nothing.
    const size_t before = mJournal.events.size();
    Pool().UpdateStreamingTask();
    EXPECT_EQ(mJournal.events.size(), before);
}

// Removal in each state a task can be in, with what must have happened right after the removal
// and what after the workers finished and the pool was updated.
enum class State { Pending, Running, Finished, Collected, NeverQueued };

struct RemovalCase {
    const char* name;
    State state;
    std::vector<std::string> atRemoval; // events of task 9 from the removal on
    std::vector<std::string> afterUpdate;
};

class StreamingRemoval : public StreamingManager, public ::testing::WithParamInterface<RemovalCase> {
protected:
    std::vector<std::string> EventsOf9(size_t from) const {
        std::vector<std::string> out;
        for (size_t i = from; i < mJournal.events.size(); ++i) {
            if (mJournal.events[i].size() > 2 &&
                mJournal.events[i].compare(mJournal.events[i].size() - 2, 2, " 9") == 0) {
                out.push_back(mJournal.events[i]);
            }
        }
        return out;
    }
};

TEST_P(StreamingRemoval, EndsTheTaskExactlyOnceWithoutTouchingItAfterwards) {
    const RemovalCase& c = GetParam();
    std::vector<GatedTask*> blockers;
    GatedTask* task = nullptr;
    switch (c.state) {
        case State::Pending:
            for (int i = 1; i <= 3; ++i) {
                blockers.push_back(Queue(i));
            }
            task = Queue(9);
            ASSERT_EQ(Pool().GetPending().size(), 1u);
            break;
        case State::Running:
            task = Queue(9);
            mJournal.WaitStarted(1);
            break;
        case State::Finished:
            task = Queue(9, false);
            WaitDone(task);
            break;
        case State::Collected:
            task = Queue(9, false);
            WaitDone(task);
            Pool().UpdateStreamingTask();
            break;
        case State::NeverQueued:
            task = new GatedTask(mJournal, 9);
            mLive.push_back(task);
            break;
    }
    const size_t mark = mJournal.events.size();
    const bool wasRunning = c.state == State::Running;
    Remove(task);
    EXPECT_EQ(EventsOf9(mark), c.atRemoval);

    if (wasRunning) {
        // Let the worker finish the cancelled task; the pool, not the test, deletes it.
        task->Release();
        WaitDone(task);
        EXPECT_TRUE(task->Executed());
    }
    for (GatedTask* blocker : blockers) {
        blocker->Release();
        WaitDone(blocker);
    }
    Pool().UpdateStreamingTask();
    Pool().UpdateStreamingTask();
    EXPECT_EQ(EventsOf9(mark), c.afterUpdate);
    EXPECT_TRUE(Pool().GetPending().empty());
    EXPECT_EQ(Pool().GetRunning().size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    EveryState, StreamingRemoval,
    ::testing::Values(RemovalCase{"Pending", State::Pending, {"quit 9", "delete 9"}, {"quit 9", "delete 9"}},
                      RemovalCase{"Running", State::Running, {}, {"quit 9", "delete 9"}},
                      RemovalCase{
                          "Finished", State::Finished, {"done 9", "delete 9"}, {"done 9", "delete 9"}},
                      RemovalCase{"Collected", State::Collected, {"delete 9"}, {"delete 9"}},
                      RemovalCase{"NeverQueued", State::NeverQueued, {"delete 9"}, {"delete 9"}}),
    [](const ::testing::TestParamInfo<RemovalCase>& info) { return std::string(info.param.name); });

// A worker's thread starts with its first task or, ahead of it, one worker a call; a pool whose
// workers never started shuts down at once.
TEST_F(StreamingManager, WorkersStartWithTheirFirstTaskOrAheadOneAWorker) {
    NPStreamingManager::ShutDown();
    NPStreamingManager::Init();

    GatedTask* first = Queue(1);
    mJournal.WaitStarted(1);
    // The first task started the first worker: two are left to start ahead.
    EXPECT_TRUE(Pool().StartNextWorker());
    EXPECT_TRUE(Pool().StartNextWorker());
    EXPECT_FALSE(Pool().StartNextWorker());
    GatedTask* others[2] = {Queue(2), Queue(3)};
    mJournal.WaitStarted(3);
    for (GatedTask* task : {first, others[0], others[1]}) {
        task->Release();
        WaitDone(task);
    }
    Pool().UpdateStreamingTask();
    EXPECT_TRUE(mJournal.Has("done 1") && mJournal.Has("done 2") && mJournal.Has("done 3"));

    NPStreamingManager::ShutDown();
    NPStreamingManager::Init();
}

TEST_F(StreamingManager, ShutDownJoinsTheWorkersAndFreesTasksThePoolOwns) {
    GatedTask* cancelled = Queue(1);
    GatedTask* running[2] = {Queue(2), Queue(3)};
    GatedTask* waiting[2] = {Queue(4), Queue(5)};
    mJournal.WaitStarted(3);
    Remove(cancelled); // now the pool's to delete, once the worker lets go of it
    cancelled->Release();
    for (GatedTask* task : mLive) {
        task->Release();
    }
    NPStreamingManager::ShutDown();
    // Not notified: no completion and no quit for anything still listed.
    EXPECT_FALSE(mJournal.Has("done 2") || mJournal.Has("quit 2") || mJournal.Has("quit 3"));
    EXPECT_TRUE(mJournal.Has("delete 1"));
    EXPECT_FALSE(mJournal.Has("delete 2"));
    // The creator still owns the rest (TearDown deletes them).
    EXPECT_EQ(mLive, (std::vector<GatedTask*>{running[0], running[1], waiting[0], waiting[1]}));
}

// Many tasks created and removed in whatever state the workers have them in: every task ends
// exactly once (done or quit) and is deleted exactly once. Run under the sanitizers, repeated.
TEST_F(StreamingManager, RandomRemovalsWhileWorkersRunEndEveryTaskOnce) {
    constexpr int kTasks = 60;
    std::vector<GatedTask*> tasks;
    for (int i = 0; i < kTasks; ++i) {
        tasks.push_back(Queue(100 + i, false));
        if (i % 3 == 2) {
            Remove(tasks[i - 1]);
        }
        if (i % 5 == 0) {
            Pool().UpdateStreamingTask();
        }
    }
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!Pool().GetRunning().empty() || !Pool().GetPending().empty()) {
        ASSERT_LT(std::chrono::steady_clock::now(), limit);
        Pool().UpdateStreamingTask();
        std::this_thread::yield();
    }
    for (GatedTask* task : std::vector<GatedTask*>(mLive)) {
        Remove(task);
    }
    for (int i = 0; i < kTasks; ++i) {
        const std::string id = std::to_string(100 + i);
        const bool done = mJournal.Has("done " + id);
        const bool quit = mJournal.Has("quit " + id);
        EXPECT_NE(done, quit) << id;
        EXPECT_TRUE(mJournal.Has("delete " + id)) << id;
    }
}

} // namespace

} // namespace NPStreamingManagerTestCases
