/*
 * Lists, wipes and digests what lies on disk for the resource update, keeping no state between
 * calls. Wipe and listing share a pattern: the public method opens the top folder, and a recursive
 * helper reads its sorted names and reaches each entry relative to the open handle, not by its
 * full path. A helper owns the handle it is given and has closed it when it returns, so the caller
 * must not use it again. The digest reads its file in pieces and ends in the same hex conversion
 * that callers can use alone.
 */
#include "RUFileUtility.h"

#include <dirent.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "HostPaths.h"
#include "r3aFile.h"
#include "r3aLog.h"

namespace client_update_protocpl_old {

namespace {

// Bounds the memory a digest needs whatever the file's size: 150000 bytes are read as at most
// 65536 at a time.
constexpr size_t kDigestPiece = 64 * 1024;

// The names in the open folder fd, "." and ".." left out, in name order. The folder fd is taken
// over and closed.
bool ReadNames(int fd, std::vector<std::string>& names) {
    DIR* stream = fdopendir(fd);
    if (stream == nullptr) {
        close(fd);
        return false;
    }
    // readdir returns null both at the end and on an error, and only errno tells them apart. It is
    // cleared first and looked at before closedir can change it.
    errno = 0;
    while (const dirent* entry = readdir(stream)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    const bool read = errno == 0;
    closedir(stream);
    std::sort(names.begin(), names.end());
    return read;
}

// Empties the folder open as fd (taken over), working through folder handles so that nothing
// below is reached through a link, even one put there while the wipe runs.
int32_t EmptyFolder(int fd) {
    // ReadNames closes the handle it gets, while fd is still needed to reach the entries, so it is
    // given a duplicate. All names are gathered before the first removal, so deleting cannot
    // disturb the reading.
    const int walk = dup(fd);
    std::vector<std::string> names;
    if (walk < 0 || !ReadNames(walk, names)) {
        close(fd);
        return -1;
    }
    int32_t result = 0;
    for (const std::string& name : names) {
        struct stat st {};
        if (fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            result = -1;
        } else if (S_ISDIR(st.st_mode)) {
            // O_NOFOLLOW makes the open fail if the entry was swapped for a link after fstatat saw
            // a folder.
            const int sub = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            result = sub < 0 ? -1 : EmptyFolder(sub);
            if (result == 0 && unlinkat(fd, name.c_str(), AT_REMOVEDIR) != 0) {
                result = -1;
            }
        } else if (unlinkat(fd, name.c_str(), 0) != 0) {
            result = -1;
        }
        // Leaves the loop and not the function, so that fd is still closed below.
        if (result != 0) {
            break;
        }
    }
    close(fd);
    return result;
}

// Unlike the wipe, the listing skips what it cannot read, so a shorter list is the only sign of
// trouble. The path is used only to build the listed names.
void CollectFiles(const std::string& dir, int fd, std::vector<std::string>& files) {
    const int walk = dup(fd);
    std::vector<std::string> names;
    if (walk < 0 || !ReadNames(walk, names)) {
        close(fd);
        return;
    }
    for (const std::string& name : names) {
        struct stat st {};
        if (fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            continue;
        }
        const std::string path = dir + "/" + name;
        if (S_ISREG(st.st_mode)) {
            files.push_back(path);
        } else if (S_ISDIR(st.st_mode)) {
            const int sub = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub >= 0) {
                CollectFiles(path, sub, files);
            }
        }
    }
    close(fd);
}

} // namespace

std::string RUFileUtility::GetRootDir() {
    return r3a::GetUserDirectory();
}

bool RUFileUtility::DirExisted(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool RUFileUtility::CreateFolderInRootDir(const std::string& root, const std::string& sub) {
    // Both "/home" with "a" and "/home" with "/a" give "/home/a".
    const std::string path = root + (!sub.empty() && sub[0] == '/' ? "" : "/") + sub;
    return r3aCreateDirectories(path.c_str()) == 0;
}

int32_t RUFileUtility::DeleteDirectoryRecusively(const std::string& path) {
    struct stat st {};
    if (path.empty() || lstat(path.c_str(), &st) != 0) {
        return -1;
    }
    if (!S_ISDIR(st.st_mode)) {
        return unlink(path.c_str()) == 0 ? 0 : -1;
    }
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 || EmptyFolder(fd) != 0) {
        return -1;
    }
    // EmptyFolder removes only the contents, so the folder itself goes last, by its path.
    return rmdir(path.c_str()) == 0 ? 0 : -1;
}

std::vector<std::string> RUFileUtility::GenerateFileList(const std::string& dir) {
    std::vector<std::string> files;
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        CollectFiles(dir, fd, files);
    }
    return files;
}

std::string RUFileUtility::Md5ToHex(const uint8_t* bytes, size_t n) {
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * n);
    for (size_t i = 0; i < n; ++i) {
        // The high half comes first: 0xA5 becomes "a5".
        hex += kDigits[bytes[i] >> 4];
        hex += kDigits[bytes[i] & 0x0f];
    }
    return hex;
}

bool RUFileUtility::FileMd5Hex(const std::string& path, std::string& hex) {
    std::string why;
    const int fd = host::OpenRegularFile(path, O_RDONLY, false, &why);
    if (fd < 0) {
        r3aLog("RUFileUtility: %s cannot be read for its digest (%s)", path.c_str(), why.c_str());
        return false;
    }
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    bool ok = context != nullptr && EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) == 1;
    std::vector<uint8_t> piece(kDigestPiece);
    while (ok) {
        const ssize_t n = read(fd, piece.data(), piece.size());
        // A read interrupted by a signal is tried again; of the other results, only 0, the end of
        // the file, counts as success.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        ok = EVP_DigestUpdate(context.get(), piece.data(), static_cast<size_t>(n)) == 1;
    }
    close(fd);
    uint8_t digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (!ok || EVP_DigestFinal_ex(context.get(), digest, &size) != 1) {
        return false;
    }
    hex = Md5ToHex(digest, size);
    return true;
}

} // namespace client_update_protocpl_old
