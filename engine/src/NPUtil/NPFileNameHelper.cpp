/*
 * Takes paths apart purely as text, searching from the end for a separator or a dot, without
 * touching the file system. FileName and PathName cut at the same place, so PathName followed by
 * FileName gives the original path again.
 */
#include "NPFileNameHelper.h"

#include <algorithm>

namespace {

// Position of the last "/", or without one of the last "\"; npos when there is neither.
size_t LastSeparator(const std::string& path) {
    // A backslash counts only when the path has no slash at all: "a/b\c.png" gives 1, not 3.
    const size_t slash = path.rfind('/');
    return slash != std::string::npos ? slash : path.rfind('\\');
}

} // namespace

std::string NPFileNameHelper::UnixName(const std::string& path) {
    std::string out(path);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

std::string NPFileNameHelper::FileName(const std::string& path) {
    const size_t sep = LastSeparator(path);
    return sep == std::string::npos ? path : path.substr(sep + 1);
}

std::string NPFileNameHelper::FileNameNonExt(const std::string& name) {
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string NPFileNameHelper::SafeName(const std::string& path) {
    // The folder has to go first: with "dir.old/file", cutting at the dot straight away would
    // leave "dir".
    return FileNameNonExt(FileName(path));
}

std::string NPFileNameHelper::SuffName(const std::string& path) {
    const size_t dot = path.rfind('.');
    return dot == std::string::npos ? std::string() : path.substr(dot);
}

std::string NPFileNameHelper::PathName(const std::string& path) {
    const size_t sep = LastSeparator(path);
    return sep == std::string::npos ? std::string() : path.substr(0, sep + 1);
}
