#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <pthread.h>

/// Things made from files ahead of their use, kept by file name until a load takes them: the start
/// decodes the images and sounds of its first page while the game starts. Made either by the caller
/// (Put) or on a helper thread of this queue's own, from a list (Start). A take of a file the helper
/// is making waits for it; a take of a file it has not reached yet takes that file off its list, and
/// the caller makes it itself. Every call may come from any thread.
template <typename T>
class NPPreparedAhead {
public:
    using Make = std::function<std::unique_ptr<T>(const std::string& fileName)>;
    using Size = std::function<size_t(const T&)>;

    /// size gives the bytes a kept thing holds (PreparedBytes); none counts nothing.
    explicit NPPreparedAhead(Size size = nullptr) : mSize(std::move(size)) {}
    ~NPPreparedAhead() { Drop(); }
    NPPreparedAhead(const NPPreparedAhead&) = delete;
    NPPreparedAhead& operator=(const NPPreparedAhead&) = delete;

    /// Makes the files on a helper thread named threadName (15 characters at most), in order, and
    /// keeps what make returns. One helper at a time: false when one was started and not dropped.
    bool Start(std::vector<std::string> fileNames, Make make, const char* threadName) {
        std::lock_guard<std::mutex> lock(mMutex);
        if (mStarted) {
            return false;
        }
        mStarted = true;
        mList.assign(std::make_move_iterator(fileNames.begin()), std::make_move_iterator(fileNames.end()));
        mThread = std::thread([this, make = std::move(make), threadName] {
            pthread_setname_np(pthread_self(), threadName);
            std::unique_lock<std::mutex> lock(mMutex);
            while (!mList.empty()) {
                mMaking = std::move(mList.front());
                mList.pop_front();
                const bool kept = mKept.count(mMaking) != 0;
                lock.unlock();
                std::unique_ptr<T> made = kept ? nullptr : make(mMaking);
                lock.lock();
                if (made) {
                    KeepLocked(mMaking, std::move(made));
                    ++mMade;
                }
                mMaking.clear();
                mDone.notify_all();
            }
        });
        return true;
    }

    /// Keeps a thing made by the caller; one already kept under the name stays.
    void Put(const std::string& fileName, std::unique_ptr<T> made) {
        if (!made) {
            return;
        }
        std::lock_guard<std::mutex> lock(mMutex);
        if (mKept.count(fileName) == 0) {
            KeepLocked(fileName, std::move(made));
        }
    }

    /// Whether a thing is kept under the name.
    bool Has(const std::string& fileName) const {
        std::lock_guard<std::mutex> lock(mMutex);
        return mKept.count(fileName) != 0;
    }

    /// The thing kept under the name, taken out of the queue; null when there is none, and then the
    /// helper no longer makes it either.
    std::unique_ptr<T> Take(const std::string& fileName) {
        std::unique_lock<std::mutex> lock(mMutex);
        // The helper is making it: waiting costs less than making it a second time.
        mDone.wait(lock, [&] { return mMaking.empty() || mMaking != fileName; });
        auto it = mKept.find(fileName);
        if (it == mKept.end()) {
            for (auto listed = mList.begin(); listed != mList.end();) {
                listed = *listed == fileName ? mList.erase(listed) : listed + 1;
            }
            return nullptr;
        }
        std::unique_ptr<T> made = std::move(it->second);
        mKeptBytes -= mSize ? mSize(*made) : 0;
        mKept.erase(it);
        return made;
    }

    /// Waits for the helper to make what is left on its list; the count of the things it made
    /// (files taken off its list not counted). 0 when none was started.
    size_t Finish() {
        Join();
        std::lock_guard<std::mutex> lock(mMutex);
        return mMade;
    }

    /// Frees what no take has taken; its count. A helper still at work stops after its current file.
    size_t Drop() {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mList.clear();
        }
        Join();
        std::lock_guard<std::mutex> lock(mMutex);
        const size_t count = mKept.size();
        mKept.clear();
        mKeptBytes = 0;
        mMade = 0;
        mStarted = false;
        return count;
    }

    /// The bytes the kept things hold.
    size_t PreparedBytes() const {
        std::lock_guard<std::mutex> lock(mMutex);
        return mKeptBytes;
    }

private:
    void KeepLocked(const std::string& fileName, std::unique_ptr<T> made) {
        mKeptBytes += mSize ? mSize(*made) : 0;
        mKept[fileName] = std::move(made);
    }

    void Join() {
        // Only the first caller joins; a later one finds the thread joined already.
        std::lock_guard<std::mutex> join(mJoinMutex);
        if (mThread.joinable()) {
            mThread.join();
        }
    }

    const Size mSize;
    mutable std::mutex mMutex;
    std::condition_variable mDone;
    std::map<std::string, std::unique_ptr<T>> mKept;
    size_t mKeptBytes = 0;
    // The helper's list, the file it is making, and how many it made.
    std::deque<std::string> mList;
    std::string mMaking;
    size_t mMade = 0;
    bool mStarted = false;
    std::mutex mJoinMutex;
    std::thread mThread;
};
