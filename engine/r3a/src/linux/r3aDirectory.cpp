/*
 * Copies the home directory, or a path built on it, into a caller's buffer, and creates
 * directories; the C functions return 0 on success.
 */
#include "r3aFile.h"

#include "HostPaths.h"

#include <cstring>

namespace r3a {

std::string GetUserDirectory() {
    return host::HomeDirectory();
}

} // namespace r3a

extern "C" {

int r3aGetUserDirectory(void* /*ignored*/, char* buffer, unsigned size) {
    if (buffer == nullptr) {
        return 1;
    }
    std::string home = r3a::GetUserDirectory();
    // The size must exceed the length to leave room for the closing NUL: a 10-character path needs
    // 11.
    if (home.empty() || home.size() >= size) {
        return 1;
    }
    memcpy(buffer, home.c_str(), home.size() + 1);
    return 0;
}

int r3aGetAppDirectory(const char* sub, const char* file, char* buffer, unsigned size) {
    if (buffer == nullptr) {
        return 1;
    }
    std::string home = r3a::GetUserDirectory();
    if (home.empty()) {
        return 1;
    }
    // No separator is added: "/home/u" with "data" gives "/home/udata".
    std::string joined = home + (sub != nullptr ? sub : "") + (file != nullptr ? file : "");
    if (joined.size() >= size) {
        // A cut path would name another file; the caller gets nothing rather than that.
        if (size > 0) {
            buffer[0] = '\0';
        }
        return 2;
    }
    memcpy(buffer, joined.c_str(), joined.size() + 1);
    return 0;
}

int r3aCreateDirectories(const char* path) {
    if (path == nullptr || path[0] == '\0') {
        return 1;
    }
    std::string dir(path);
    // "/a//" becomes "/a", while a lone "/" stays.
    while (dir.size() > 1 && dir.back() == '/') {
        dir.pop_back();
    }
    return host::CreateDirectories(dir) ? 0 : 1;
}

} // extern "C"
