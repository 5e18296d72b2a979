#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "NPStartHelper.h"
#include "r3aFile.h"
#include "r3aLog.h"

/// Things made from files ahead of their use, kept by file name until a load takes them: the start
/// decodes the images and sounds of its first page while the game starts. Made either by the caller
/// (MakeNow) or from a list (Start) on the process's one start helper (NPStartHelper), which the
/// queues share and which works through their lists in the order they were started. A take of a
/// file the helper is making waits for it; a take of a file it has not reached yet takes that file
/// off the list, and the caller makes it itself. Every call may come from any thread.
///
/// What is made ahead is what the use would read at its own moment: the queue notes which file
/// each making opened, and a take whose name would open another file now (the update folder was
/// deleted, changed or refused since) gives nothing, so that the use reads anew. A making that
/// failed on the file's own account (it is missing, or its content was rejected) is kept as a
/// failure too: its use learns it instead of trying the file a second time. One that failed for a
/// fault not in the file (a read error, a refused allocation: noted through r3a::OpenedFiles, or a
/// std::bad_alloc thrown) keeps nothing, so that its use reads the file itself.
/// The queue holds at most its budget of bytes: a making is told what is left, and what would hold
/// more is left to its use, made there one at a time. A making that finds the budget left too small
/// may stop the list: the rest is then left to the uses as well, with one line.
template <typename T>
class NPPreparedAhead {
public:
    /// What a making gives: the thing and the bytes it holds, null for a failure (reported by the
    /// making, which its use then learns), or deferred: not made, for its use to make.
    struct Made {
        std::unique_ptr<T> thing;
        size_t bytes = 0;
        bool deferred = false;
        // Deferred for the budget left, and what is still listed with it.
        bool stopsList = false;

        static Made Deferred() {
            Made made;
            made.deferred = true;
            return made;
        }
        /// Not made for want of budget; nothing more of the list is made ahead either (what the
        /// next names would hold is not known before each is opened, and a list of large files
        /// would otherwise cost an open and a header read each, for nothing).
        static Made OverBudget() {
            Made made = Deferred();
            made.stopsList = true;
            return made;
        }
    };
    /// Makes a file; a thing of more than budgetLeft bytes is deferred (or dropped as such).
    using Make = std::function<Made(const std::string& fileName, size_t budgetLeft)>;

    /// What a take finds: the thing made ahead, or null when its making failed on the very file
    /// the use would open now; read is that file.
    struct Taken {
        std::unique_ptr<T> thing;
        r3a::FileStamp read;
    };

    /// The most names a queue lists at once; a list beyond it is cut, with a log line.
    static constexpr size_t kMaxListed = 4096;

    /// what names the queue's things in its log lines; folder is the folder its uses open the files
    /// through (as r3aFileOpen takes it); budget the most bytes it holds at once.
    NPPreparedAhead(const char* what, const char* folder, size_t budget)
        : mState(std::make_shared<State>(what, folder, budget)) {}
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
        std::vector<std::string> added;
        size_t over = 0;
        for (std::string& name : fileNames) {
            if (s.kept.count(name) != 0 || s.making.count(name) != 0 || s.listed.count(name) != 0) {
                continue;
            }
            if (s.listed.size() >= kMaxListed) {
                ++over;
                continue;
            }
            s.listed.insert(name);
            s.list.push_back({name, shared});
            added.push_back(std::move(name));
        }
        if (over != 0) {
            r3aLog("NPPreparedAhead: the %s' list holds more than %zu names; %zu are left to their use",
                   s.what.c_str(), kMaxListed, over);
        }
        if (s.jobPosted || s.listed.empty()) {
            return true;
        }
        // The job holds the state, not the queue: a queue dropped or destroyed before its turn
        // leaves it nothing to make and nothing freed to touch.
        if (!NPStartHelper::Post(
                [state = mState, generation = s.generation] { MakeList(*state, generation); })) {
            for (const std::string& name : added) {
                s.listed.erase(name);
            }
            s.list.resize(s.list.size() - added.size());
            return false;
        }
        s.jobPosted = true;
        return true;
    }

    /// Makes a file now on the caller and keeps what it gives, as the helper does; one kept under
    /// the name stays. False when nothing is kept under the name afterwards.
    bool MakeNow(const std::string& fileName, const Make& make) {
        State& s = *mState;
        std::unique_lock<std::mutex> lock(s.mutex);
        s.done.wait(lock, [&] { return s.making.count(fileName) == 0; });
        MakeLocked(s, lock, Listed{fileName, std::make_shared<const Make>(make)}, s.generation, false);
        const auto it = s.kept.find(fileName);
        return it != s.kept.end() && it->second.thing != nullptr;
    }

    /// Whether a thing is kept under the name.
    bool Has(const std::string& fileName) const {
        State& s = *mState;
        std::lock_guard<std::mutex> lock(s.mutex);
        const auto it = s.kept.find(fileName);
        return it != s.kept.end() && it->second.thing != nullptr;
    }

    /// What was made under the name, taken out of the queue: nothing when nothing was made, or
    /// when the file an open of the name would give now is not the one its making read (the use
    /// then reads it anew); the helper no longer makes it either.
    std::optional<Taken> Take(const std::string& fileName) {
        State& s = *mState;
        std::unique_lock<std::mutex> lock(s.mutex);
        // It is being made: waiting costs less than making it a second time.
        s.done.wait(lock, [&] { return s.making.count(fileName) == 0; });
        auto it = s.kept.find(fileName);
        if (it == s.kept.end()) {
            // The job skips a name no longer listed.
            s.listed.erase(fileName);
            return std::nullopt;
        }
        Kept kept = std::move(it->second);
        s.keptBytes -= kept.bytes;
        s.kept.erase(it);
        lock.unlock();
        if (kept.read.kind != r3a::FileStamp::NotTried &&
            r3a::CurrentStamp(fileName, s.folder.empty() ? nullptr : s.folder.c_str()) != kept.read) {
            r3aLog("NPPreparedAhead: %s changed since it was made ahead; it is read again", r3a::LoggedName(fileName).c_str());
            return std::nullopt;
        }
        return Taken{std::move(kept.thing), kept.read};
    }

    /// Returns once nothing of the list is left to make; the count of the things the helper made
    /// (0 when none was started). The helper may be busy with the lists of other queues, so the
    /// caller makes what it has not reached, keeps it as if made ahead but does not count it, and
    /// waits only for the file the helper is making now.
    size_t Finish() {
        State& s = *mState;
        std::unique_lock<std::mutex> lock(s.mutex);
        const uint64_t generation = s.generation;
        while (s.generation == generation) {
            std::optional<Listed> next = PopLocked(s);
            if (!next) {
                break;
            }
            MakeLocked(s, lock, *next, generation, false);
        }
        s.done.wait(lock, [&] { return s.making.empty(); });
        return s.made;
    }

    /// Frees what no take has taken; the count of the things among it. The list is cleared, and
    /// only a file the helper is making for this queue is waited for. A later Start lists anew.
    size_t Drop() {
        State& s = *mState;
        std::unique_lock<std::mutex> lock(s.mutex);
        // A job posted before is left with nothing to make, even once a later Start lists again.
        ++s.generation;
        s.list.clear();
        s.listed.clear();
        s.jobPosted = false;
        s.done.wait(lock, [&] { return !s.helperAtWork; });
        size_t count = 0;
        for (const auto& kept : s.kept) {
            count += kept.second.thing != nullptr ? 1 : 0;
        }
        std::map<std::string, Kept> freed;
        freed.swap(s.kept);
        s.keptBytes = 0;
        s.made = 0;
        lock.unlock();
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

    struct Kept {
        std::unique_ptr<T> thing;
        size_t bytes = 0;
        r3a::FileStamp read;
    };

    // Shared by the queue and its job on the helper, which may outlive it.
    struct State {
        State(const char* whatName, const char* folderName, size_t bytes)
            : what(whatName != nullptr ? whatName : ""), folder(folderName != nullptr ? folderName : ""),
              budget(bytes) {}

        const std::string what;
        const std::string folder;
        const size_t budget;
        std::mutex mutex;
        std::condition_variable done;
        std::map<std::string, Kept> kept;
        size_t keptBytes = 0;
        // The files to make in order. A name taken off by a take stays here until popped, but leaves
        // listed, which holds the names still to make.
        std::deque<Listed> list;
        std::unordered_set<std::string> listed;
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
        while (s.generation == generation && !NPStartHelper::Stopping()) {
            std::optional<Listed> next = PopLocked(s);
            if (!next) {
                break;
            }
            MakeLocked(s, lock, *next, generation, true);
        }
        if (s.generation == generation) {
            s.jobPosted = false;
        }
    }

    // The next name still listed, off the list.
    static std::optional<Listed> PopLocked(State& s) {
        while (!s.list.empty()) {
            Listed next = std::move(s.list.front());
            s.list.pop_front();
            if (s.listed.erase(next.name) != 0) {
                return next;
            }
        }
        return std::nullopt;
    }

    // Makes a listed file with the lock released and keeps it, unless it is kept already or a Drop
    // came meanwhile.
    static void MakeLocked(State& s, std::unique_lock<std::mutex>& lock, const Listed& next,
                           uint64_t generation, bool byHelper) {
        if (s.kept.count(next.name) != 0) {
            return;
        }
        // The helper and one caller may make at once, each told what is left: what they keep is checked
        // again below, so the budget holds for what is kept and is passed by one making at most.
        const size_t left = s.budget > s.keptBytes ? s.budget - s.keptBytes : 0;
        const auto making = s.making.insert(next.name);
        if (byHelper) {
            s.helperAtWork = true;
        }
        lock.unlock();
        Made made;
        r3a::FileStamp read;
        {
            const r3a::OpenedFiles opened;
            try {
                made = (*next.make)(next.name, left);
            } catch (const std::bad_alloc&) {
                made = Made::Deferred();
            }
            read = opened.Of(next.name);
            // A failure after the file opened is the file's own only when nothing else went wrong.
            if (made.thing == nullptr && !made.deferred && read.kind == r3a::FileStamp::Opened &&
                opened.Faulted()) {
                made = Made::Deferred();
            }
        }
        lock.lock();
        s.making.erase(making);
        if (byHelper) {
            s.helperAtWork = false;
        }
        // A thing over what is left now is not kept: its use makes it.
        const bool keep = !made.deferred && made.bytes <= left && s.keptBytes + made.bytes <= s.budget &&
                          s.generation == generation && s.kept.count(next.name) == 0;
        if (keep) {
            s.made += byHelper && made.thing != nullptr ? 1 : 0;
            s.keptBytes += made.bytes;
            s.kept[next.name] = Kept{std::move(made.thing), made.bytes, read};
        }
        // Said once a list: a making on another thread may stop it too.
        if (made.stopsList && s.generation == generation && !s.listed.empty()) {
            r3aLog("NPPreparedAhead: %s passes what is left of the %s' budget; it and the %zu names after "
                   "it are left to their use",
                   r3a::LoggedName(next.name).c_str(), s.what.c_str(), s.listed.size());
            s.list.clear();
            s.listed.clear();
        }
        s.done.notify_all();
        if (!keep && made.thing != nullptr) {
            lock.unlock();
            made.thing.reset();
            lock.lock();
        }
    }

    const std::shared_ptr<State> mState;
};
