/*
 * Checks a folder path's length before it overwrites the one global buffer.
 */
#include "r3aAppPath.h"

#include <cstring>

extern "C" {
char g_AppPath[1026] = {0};
}

namespace r3a {

bool SetAppPath(const char* dir) {
    if (dir == nullptr) {
        return false;
    }
    size_t len = strlen(dir);
    // 1,024 bytes, an added '/' and the terminator exactly fill the 1,026-byte array.
    if (len == 0 || len > 1024) {
        return false;
    }
    memcpy(g_AppPath, dir, len);
    if (g_AppPath[len - 1] != '/') {
        g_AppPath[len++] = '/';
    }
    g_AppPath[len] = '\0';
    return true;
}

} // namespace r3a
