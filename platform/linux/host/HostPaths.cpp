#include "HostPaths.h"

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {

namespace {

std::mutex gMutex;
std::string gOverride;

std::string Resolve() {
    if (!gOverride.empty()) {
        return gOverride;
    }
    const char* env = getenv("HALVORN_HOME");
    if (env != nullptr && env[0] != '\0') {
        return env;
    }
    const char* xdg = getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] != '\0') {
        return std::string(xdg) + "/halvorn";
    }
    const char* home = getenv("HOME");
    if (home == nullptr || home[0] == '\0') {
        const passwd* pw = getpwuid(getuid());
        home = pw != nullptr ? pw->pw_dir : "/tmp";
    }
    return std::string(home) + "/.local/share/halvorn";
}

std::string StripTrailingSlashes(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') {
        dir.pop_back();
    }
    return dir;
}

} // namespace

void SetHomeOverride(const std::string& dir) {
    std::lock_guard<std::mutex> lock(gMutex);
    gOverride = dir;
}

std::string HomeDirectory() {
    std::string dir;
    {
        std::lock_guard<std::mutex> lock(gMutex);
        dir = StripTrailingSlashes(Resolve());
    }
    CreateDirectories(dir);
    return dir;
}

bool CreateDirectories(const std::string& dir) {
    if (dir.empty()) {
        return false;
    }
    for (size_t pos = 1; pos <= dir.size(); ++pos) {
        if (pos == dir.size() || dir[pos] == '/') {
            std::string part = dir.substr(0, pos);
            if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
                return false;
            }
        }
    }
    struct stat st {};
    return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace host
