#pragma once

#include <atomic>
#include <mutex>

#include <dlfcn.h>

// A library the host layer opens on first use rather than leaving it to the loader (libcurl,
// libcrypto): its functions are looked up once, and each call of the program's own definitions of
// them reads the table without a lock.
namespace host {

// Looks the function `name` up in `library` into `slot`; false when the library has none.
template <typename Function> bool LibraryFunction(void* library, const char* name, Function& slot) {
    slot = reinterpret_cast<Function>(dlsym(library, name));
    return slot != nullptr;
}

// The function table of a library opened on first use. `Functions` is the table's type.
template <typename Functions> class LazyLibrary {
public:
    // The table, loading it with `load` the first time (under the lock; nullptr: the library
    // cannot be used, and is not tried again).
    const Functions* Get(const Functions* (*load)()) {
        if (const Functions* functions = mFunctions.load(std::memory_order_acquire)) {
            return functions;
        }
        std::lock_guard<std::mutex> lock(mMutex);
        if (!mTried) {
            mTried = true;
            mFunctions.store(load(), std::memory_order_release);
        }
        return mFunctions.load(std::memory_order_acquire);
    }
    // Whether the table has been loaded (without loading it).
    bool Loaded() const { return mFunctions.load(std::memory_order_acquire) != nullptr; }
    // Tests: runs `change` under the lock, then the next Get loads again. Only while nothing
    // else uses the library.
    template <typename Change> void Forget(Change change) {
        std::lock_guard<std::mutex> lock(mMutex);
        change();
        mTried = false;
        mFunctions.store(nullptr, std::memory_order_release);
    }

private:
    std::mutex mMutex; // guards the load and mTried
    bool mTried = false;
    std::atomic<const Functions*> mFunctions{nullptr};
};

} // namespace host
