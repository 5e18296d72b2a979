#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace client_update_protocpl_old {

// File helpers of the resource update: the home folder, folders below it, the wipe of a folder
// and the list of the files in one, and the digests packages are checked against.
class RUFileUtility {
public:
    // The home directory (no trailing '/'); empty when unavailable.
    static std::string GetRootDir();
    // True when path exists and is a directory (a link to one counts).
    static bool DirExisted(const std::string& path);
    // Creates root + sub with its missing parents, a '/' put between them unless sub starts with
    // one. True when the folder exists afterwards.
    static bool CreateFolderInRootDir(const std::string& root, const std::string& sub);
    // Removes path and everything below it: 0 on success, else -1 and the walk stops at the first
    // entry that could not be removed. Links are never followed: a link, also at path itself, is
    // removed as an entry and what it points at is left alone.
    static int32_t DeleteDirectoryRecusively(const std::string& path);
    // Every regular file below dir, recursively, as dir + "/" + name: depth first, a sub-folder's
    // files where the sub-folder is met. Each folder's entries are taken in name order, so the
    // list is the same on every file system. Links are neither listed nor followed.
    static std::vector<std::string> GenerateFileList(const std::string& dir);

    // The n bytes as 2 * n lower-case hexadecimal digits.
    static std::string Md5ToHex(const uint8_t* bytes, size_t n);
    // The MD5 of the regular file at path as 32 lower-case hexadecimal digits, read in pieces;
    // false (hex untouched) when the file cannot be read.
    static bool FileMd5Hex(const std::string& path, std::string& hex);
};

} // namespace client_update_protocpl_old
