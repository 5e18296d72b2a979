#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "NPStartHelper.h"

/// Things made from files ahead of their use, kept by file name until a load takes them: the start
/// decodes the images and sounds of its first page while the game starts. Made either by the caller
/// (Put) or from a list (Start) on the process's one start helper (NPStartHelper), which the queues
/// share and which works through their lists in the order they were started. A take of a file the
/// helper is making waits for it; a take of a file it has not reached yet takes that file off the
/// list, and the caller makes it itself. Every call may come from any thread.
template <typename T>
class NPPreparedAhead {
public:
    using Make = std::function<std::unique_ptr<T>(const std::string& fileName)>;
    using Size = std::function<size_t(const T&)>;

    /// size gives the bytes a kept thing holds (PreparedBytes); none counts nothing.
    explicit NPPreparedAhead(Size size = nullptr) : mState(std::make_shared<State>(std::move(size))) {}
    ~NPPreparedAhead() { Drop(); }
    NPPreparedAhead(const NPPreparedAhead&) = delete;
    NPPreparedAhead& operator=(const NPPreparedAhead&) = delete;

    /// Lists the files for the helper to make in order, after the lists of the queues started
    /// before, and keeps what make returns. A queue started already appends them, less those it
    /// lists, makes or keeps. False, with nothing listed, only once the process has begun to exit.
    bool Start(std::vector<std::string> fileNames, Make make) {
        State& s = *mState;
        std::lock_guard<std::mutex> lock(s.mutex);
        const auto shared = std::make_shared<const Make>(std::move(make));
        const size_t before = s.list.size();
        for (std::string& name : fileNames) {
            if (s.kept.count(name) == 0 && s.making.count(name) == 0 && !ListedLocked(s, name)) {
                s.list.push_back({std::move(name), shared});
            }
        }
        if (s.jobPosted || s.list.empty()) {
            return true;
        }
        // The job holds the state, not the queue: a queue dropped or destroyed before its turn
        // leaves it nothing to make and nothing freed to touch.
        if (!NPStartHelper::Post(
                [state = mState, generation = s.generation] { MakeList(*state, generation); })) {
            s.list.resize(before);
            return false;
        }
        s.jobPosted = true;
        return true;
    }

    /// Keeps a thing made by the caller; one already kept under the name stays.
    void Put(const std::string& fileName, std::unique_ptr<T> made) {
        if (!made) {
            return;
        }
        State& s = *mState;
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.kept.count(fileName) == 0) {
            KeepLocked(s, fileName, std::move(made));
        }
    }

    /// Whether a thing is kept under the name.
    bool Has(const std::string& fileName) const {
        State& s = *mState;
        std::lock_guard<std::mutex> lock(s.mutex);
        return s.kept.count(fileName) != 0;
    }

    /// The thing kept under the name, taken out of the queue; null when there is none, and then the
    /// helper no longer makes it either.
    std::unique_ptr<T> Take(const std::string& fileName) {
        State& s = *mState;
        std::unique_lock<std::mutex> lock(s.mutex);
        // It is being made: waiting costs less than making it a second time.
        s.done.wait(lock, [&] { return s.making.count(fileName) == 0; });
        auto it = s.kept.find(fileName);
        if (it == s.kept.end()) {
            for (auto listed = s.list.begin(); listed != s.list.end();) {
                listed = listed->name == fileName ? s.list.erase(listed) : listed + 1;
            }
            return nullptr;
        }
        std::unique_ptr<T> made = std::move(it->second);
        s.keptBytes -= s.size ? s.size(*made) : 0;
        s.kept.erase(it);
        return made;
    }

    /// Returns once nothing of the list is left to make; the count of the things the helper made
    /// (0 when none was started). The helper may be busy with the lists of other queues, so the
    /// caller makes what it has not reached, keeps it as if made ahead but does not count it, and
    /// waits only for the file the helper is making now.
    size_t Finish() {
        State& s = *mState;
        std::unique_lock<std::mutex> lock(s.mutex);
        const uint64_t generation = s.generation;
        while (s.generation == generation && !s.list.empty()) {
            const Listed next = PopLocked(s);
            MakeLocked(s, lock, next, generation, false);
        }
        s.done.wait(lock, [&] { return s.making.empty(); });
        return s.made;
    }

    /// Frees what no take has taken; its count. The list is cleared, and only a file the helper is
    /// making for this queue is waited for. A later Start lists anew.
    size_t Drop() {
        State& s = *mState;
        std::unique_lock<std::mutex> lock(s.mutex);
        // A job posted before is left with nothing to make, even once a later Start lists again.
        ++s.generation;
        s.list.clear();
        s.jobPosted = false;
        s.done.wait(lock, [&] { return !s.helperAtWork; });
        const size_t count = s.kept.size();
        s.kept.clear();
        s.keptBytes = 0;
        s.made = 0;
        return count;
    }

    /// The bytes the kept things hold.
    size_t PreparedBytes() const {
        State& s = *mState;
        std::lock_guard<std::mutex> lock(s.mutex);
        return s.keptBytes;
    }

private:
    struct Listed {
        std::string name;
        std::shared_ptr<const Make> make;
    };

    // Shared by the queue and its job on the helper, which may outlive it.
    struct State {
        explicit State(Size sizeOf) : size(std::move(sizeOf)) {}

        const Size size;
        std::mutex mutex;
        std::condition_variable done;
        std::map<std::string, std::unique_ptr<T>> kept;
        size_t keptBytes = 0;
        std::deque<Listed> list;
        // The files being made now, by the helper or by callers of Finish.
        std::multiset<std::string> making;
        bool helperAtWork = false;
        // What the helper made and kept since the last Drop (Finish's count).
        size_t made = 0;
        // Counts the drops: a job or a Finish tells by it that the list it works on was dropped.
        uint64_t generation = 0;
        // A job of this generation is posted and has not ended: it will reach what is appended.
        bool jobPosted = false;
    };

    // The queue's job: makes the list of the generation it was posted for, until a Drop.
    static void MakeList(State& s, uint64_t generation) {
        std::unique_lock<std::mutex> lock(s.mutex);
        while (s.generation == generation && !s.list.empty() && !NPStartHelper::Stopping()) {
            const Listed next = PopLocked(s);
            MakeLocked(s, lock, next, generation, true);
        }
        if (s.generation == generation) {
            s.jobPosted = false;
        }
    }

    static Listed PopLocked(State& s) {
        Listed next = std::move(s.list.front());
        s.list.pop_front();
        return next;
    }

    // Makes a listed file with the lock released and keeps it, unless it is kept already or a Drop
    // came meanwhile.
    static void MakeLocked(State& s, std::unique_lock<std::mutex>& lock, const Listed& next,
                           uint64_t generation, bool byHelper) {
        if (s.kept.count(next.name) != 0) {
            return;
        }
        const auto making = s.making.insert(next.name);
        if (byHelper) {
            s.helperAtWork = true;
        }
        lock.unlock();
        std::unique_ptr<T> made = (*next.make)(next.name);
        lock.lock();
        s.making.erase(making);
        if (byHelper) {
            s.helperAtWork = false;
        }
        if (made && s.generation == generation && s.kept.count(next.name) == 0) {
            KeepLocked(s, next.name, std::move(made));
            s.made += byHelper ? 1 : 0;
        }
        s.done.notify_all();
    }

    static bool ListedLocked(const State& s, const std::string& fileName) {
        for (const Listed& listed : s.list) {
            if (listed.name == fileName) {
                return true;
            }
        }
        return false;
    }

    static void KeepLocked(State& s, const std::string& fileName, std::unique_ptr<T> made) {
        s.keptBytes += s.size ? s.size(*made) : 0;
        s.kept[fileName] = std::move(made);
    }

    const std::shared_ptr<State> mState;
};
