/*
 * Sets Mesa's environment variables for a driver thread and can tell whether that thread exists.
 * The constructor records which variables it set itself, and Release removes only those, so a
 * caller's own values survive.
 */
#include "DriverThreadRequest.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>

namespace shell {

namespace {
constexpr const char* kThreadVariable = "mesa_glthread";
constexpr const char* kDebugVariable = "MESA_DEBUG";
} // namespace

DriverThreadRequest::DriverThreadRequest() {
    if (getenv(kThreadVariable) == nullptr) {
        mSetThread = setenv(kThreadVariable, "true", 0) == 0;
        if (mSetThread && getenv(kDebugVariable) == nullptr) {
            mSetQuiet = setenv(kDebugVariable, "silent", 0) == 0;
        }
    }
}

DriverThreadRequest::~DriverThreadRequest() {
    Release();
}

// Clearing the flags makes a second call harmless, such as the destructor's after an explicit
// Release.
void DriverThreadRequest::Release() {
    if (mSetThread) {
        unsetenv(kThreadVariable);
        mSetThread = false;
    }
    if (mSetQuiet) {
        unsetenv(kDebugVariable);
        mSetQuiet = false;
    }
}

long DriverThreadId() {
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr) {
        return 0;
    }
    long found = 0;
    while (const dirent* entry = readdir(tasks)) {
        const long tid = std::strtol(entry->d_name, nullptr, 10);
        // "." and ".." parse as 0 and are skipped here.
        if (tid <= 0) {
            continue;
        }
        char path[64];
        snprintf(path, sizeof(path), "/proc/self/task/%ld/comm", tid);
        FILE* file = fopen(path, "re");
        // A thread may end between the directory read and this open, so a failure just moves on.
        if (file == nullptr) {
            continue;
        }
        char name[32] = {};
        const bool read = fgets(name, sizeof(name), file) != nullptr;
        fclose(file);
        if (read && std::strstr(name, ":gl") != nullptr) {
            found = tid;
            break;
        }
    }
    closedir(tasks);
    return found;
}

} // namespace shell
