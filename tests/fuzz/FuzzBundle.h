#pragma once

// A throw-away bundle folder for fuzz targets that feed their input through the engine's file
// layer: made once per process under /tmp, made the bundle (the file layer's relative names resolve
// against it), with the log silenced, and removed with everything in it when the process exits.

#include <cstdlib>
#include <ftw.h>
#include <stdio.h>
#include <string>
#include <unistd.h>

#include "r3aAppPath.h"
#include "r3aLog.h"

namespace fuzzsupport {

namespace detail {

// A plain array, not a string: it must outlive the exit handler that removes the folder.
inline char gBundle[] = "/tmp/halvorn-fuzz-XXXXXX";

inline int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) {
    return ::remove(path);
}

inline void RemoveBundle() {
    nftw(gBundle, &RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

} // namespace detail

/// The bundle folder, ending in "/"; the first call makes it.
inline const std::string& Bundle() {
    static const std::string folder = [] {
        if (mkdtemp(detail::gBundle) == nullptr) {
            std::abort();
        }
        std::string path = std::string(detail::gBundle) + "/";
        r3a::SetAppPath(path.c_str());
        r3a::LogSetSink([](const char*, void*) {}, nullptr);
        std::atexit(&detail::RemoveBundle);
        return path;
    }();
    return folder;
}

/// Writes `size` bytes as the bundle file `name` (relative, its folder already there).
inline void WriteFile(const std::string& name, const void* data, size_t size) {
    FILE* out = fopen((Bundle() + name).c_str(), "wb");
    if (out == nullptr || (size > 0 && fwrite(data, 1, size, out) != size) || fclose(out) != 0) {
        std::abort();
    }
}

} // namespace fuzzsupport
