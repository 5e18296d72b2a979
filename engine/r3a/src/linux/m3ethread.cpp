/*
 * Passes the routine and its argument to a new thread in a heap block, so that a wrapper can set
 * up the crash stack first.
 */
#include "m3ethread.h"

#include "HostCrashSignals.h"

#include <cerrno>
#include <new>

namespace {

struct ThreadStart {
    void* (*start)(void*);
    void* argument;
};

void* RunWithCrashStack(void* raw) {
    // Copied and freed before the routine runs, so a routine that leaves through pthread_exit
    // leaks nothing.
    ThreadStart begin = *static_cast<ThreadStart*>(raw);
    delete static_cast<ThreadStart*>(raw);
    // Lives until the routine returns, or until pthread_exit or a cancellation unwinds it.
    host::ThreadCrashStack crashStack;
    return begin.start(begin.argument);
}

} // namespace

extern "C" int m3ethread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*),
                                void* argument) {
    auto* begin = new (std::nothrow) ThreadStart{start, argument};
    if (begin == nullptr) {
        return ENOMEM;
    }
    int result = pthread_create(thread, attributes, RunWithCrashStack, begin);
    if (result != 0) {
        // No thread started, so the block is still owned here.
        delete begin;
    }
    return result;
}
