#pragma once

#include <string>

/// Takes file paths apart. "/" and "\" both separate folders; a suffix runs from the last "." on.
/// Stateless; safe from any thread.
class NPFileNameHelper {
public:
    /// Every "\" replaced by "/".
    static std::string UnixName(const std::string& path);
    /// After the last "/" (or, without one, the last "\"); the whole path without either.
    static std::string FileName(const std::string& path);
    /// Before the last "." (any "." counts); unchanged without one.
    static std::string FileNameNonExt(const std::string& name);
    /// FileNameNonExt of FileName: the bare name without folder and suffix.
    static std::string SafeName(const std::string& path);
    /// From the last "." to the end, the "." included; empty without one.
    static std::string SuffName(const std::string& path);
    /// Up to and including the last "/" (or, without one, the last "\"); empty without either.
    static std::string PathName(const std::string& path);
};
