#include "HostPaths.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "HostLog.h"
#include "HostTempFiles.h"

namespace host {

namespace {

std::mutex gPathsMutex;
// Made once and never destroyed: the SDKs' worker threads may still read it while the process
// runs its exit handlers.
std::string& gHomeOverride = *new std::string();
std::string& gLaunchDirectory = *new std::string();

// An XDG base folder must be absolute; a relative one counts as unset.
const char* XdgFolder(const char* name) {
    const char* value = getenv(name);
    return value != nullptr && value[0] == '/' ? value : nullptr;
}

// path against base (the current folder when base is empty), unless it is absolute.
std::string Rebase(const std::string& path, std::string base) {
    if (path.empty() || path[0] == '/') {
        return path;
    }
    if (base.empty()) {
        char cwd[PATH_MAX];
        if (getcwd(cwd, sizeof cwd) == nullptr) {
            return path;
        }
        base = cwd;
    }
    while (base.size() > 1 && base.back() == '/') {
        base.pop_back();
    }
    return (base == "/" ? "" : base) + "/" + path;
}

std::string Resolve(const std::string& override, const std::string& launch) {
    if (!override.empty()) {
        return override;
    }
    const char* env = getenv("HALVORN_HOME");
    if (env != nullptr && env[0] != '\0') {
        return Rebase(env, launch);
    }
    const char* xdg = XdgFolder("XDG_DATA_HOME");
    if (xdg != nullptr) {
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

void SetWhy(std::string* why, const char* text) {
    if (why != nullptr) {
        *why = text;
    }
}

// Fails with errno kept, the reason taken from it.
int Fail(int error, std::string* why) {
    SetWhy(why, error == ELOOP ? "a symbolic link" : strerror(error));
    errno = error;
    return -1;
}

int CloseAndFail(int fd, int error, std::string* why) {
    close(fd);
    return Fail(error, why);
}

// Keeps fd only when it is a regular file (it was opened non-blocking so that a FIFO could not
// hold the open).
int KeepRegular(int fd, std::string* why) {
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        return CloseAndFail(fd, errno, why);
    }
    if (!S_ISREG(st.st_mode)) {
        int error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        close(fd);
        errno = error;
        SetWhy(why, "not a regular file");
        return -1;
    }
    // The descriptor keeps the probe's O_NONBLOCK even where the caller did not ask for it: reads
    // and writes of a regular file never wait for a peer, so the flag changes nothing they do, and
    // clearing it would cost two more system calls on each of the hundreds of files a start opens.
    return fd;
}

constexpr int kProbeFlags = O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

} // namespace

void SetLaunchDirectory(const std::string& dir) {
    std::lock_guard<std::mutex> lock(gPathsMutex);
    gLaunchDirectory = dir;
}

std::string FromLaunchDirectory(const std::string& path) {
    std::string base;
    {
        std::lock_guard<std::mutex> lock(gPathsMutex);
        base = gLaunchDirectory;
    }
    return Rebase(path, base);
}

std::optional<std::string> FolderFromEnvironment(const char* name) {
    const char* value = getenv(name);
    if (value == nullptr || value[0] == '\0') {
        return std::nullopt;
    }
    return FromLaunchDirectory(value);
}

void SetHomeOverride(const std::string& dir) {
    std::lock_guard<std::mutex> lock(gPathsMutex);
    gHomeOverride = dir;
}

std::string HomeDirectory() {
    std::string dir;
    {
        std::lock_guard<std::mutex> lock(gPathsMutex);
        dir = StripTrailingSlashes(Resolve(gHomeOverride, gLaunchDirectory));
    }
    CreateDirectories(dir);
    return dir;
}

bool CreateDirectories(const std::string& dir) {
    if (dir.empty()) {
        return false;
    }
    // Mostly the folders are there already: one look instead of a mkdir for each part of the path.
    struct stat there {};
    if (stat(dir.c_str(), &there) == 0 && S_ISDIR(there.st_mode)) {
        return true;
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

std::optional<std::string> OwnPrivateFolder(std::string dir, const char* subject, const char* what) {
    while (dir.size() > 1 && dir.back() == '/') {
        dir.pop_back();
    }
    if (mkdir(dir.c_str(), 0700) != 0 && errno == ENOENT) {
        CreateDirectories(dir);
    }
    // lstat, so that a link planted in a shared folder like /tmp is refused, not followed.
    struct stat info {};
    if (lstat(dir.c_str(), &info) != 0) {
        Log("%s: cannot make the folder %s (%s)", subject, dir.c_str(), strerror(errno));
        return std::nullopt;
    }
    if (!S_ISDIR(info.st_mode)) {
        Log("%s: %s is not a folder; no %s", subject, dir.c_str(), what);
        return std::nullopt;
    }
    if (info.st_uid != geteuid()) {
        Log("%s: %s belongs to another user; no %s", subject, dir.c_str(), what);
        return std::nullopt;
    }
    if ((info.st_mode & 077) != 0) {
        Log("%s: others may enter %s (mode %03o); no %s", subject, dir.c_str(),
            static_cast<unsigned>(info.st_mode & 0777), what);
        return std::nullopt;
    }
    return dir;
}

int OpenRegularFile(const std::string& path, int flags, bool followLinks, std::string* why) {
    int fd = open(path.c_str(), flags | kProbeFlags | (followLinks ? 0 : O_NOFOLLOW), 0666);
    if (fd < 0) {
        return Fail(errno, why);
    }
    return KeepRegular(fd, why);
}

int OpenRegularFileBelow(const std::string& root, const std::string& relative, int flags, std::string* why) {
    int dir = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        return Fail(errno, why);
    }
    size_t pos = 0;
    for (;;) {
        size_t slash = relative.find('/', pos);
        std::string part = relative.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
        bool last = slash == std::string::npos;
        pos = last ? relative.size() : slash + 1;
        if (part == "..") {
            return CloseAndFail(dir, EINVAL, why);
        }
        if (!last && (part.empty() || part == ".")) {
            continue;
        }
        int next = openat(
            dir, part.empty() ? "." : part.c_str(),
            last ? flags | kProbeFlags | O_NOFOLLOW : O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, 0666);
        int error = errno;
        if (next < 0) {
            struct stat st {};
            if (fstatat(dir, part.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) {
                error = ELOOP;
            }
            return CloseAndFail(dir, error, why);
        }
        close(dir);
        if (last) {
            return KeepRegular(next, why);
        }
        dir = next;
    }
}

int CreateFreshFile(const std::string& path, unsigned mode) {
    if (unlink(path.c_str()) != 0 && errno != ENOENT) {
        return -1;
    }
    int fd =
        open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd >= 0) {
        // The umask may have taken bits away; the file is our own, made just now.
        fchmod(fd, static_cast<mode_t>(mode));
    }
    return fd;
}

int CreateFileBeside(const std::string& path, const char* label, std::string& tempPath, std::string* why) {
    struct stat existing {};
    if (lstat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode) && !S_ISLNK(existing.st_mode)) {
        SetWhy(why, "not a regular file");
        errno = S_ISDIR(existing.st_mode) ? EISDIR : EINVAL;
        return -1;
    }
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = TemporaryPath(folder, label);
        int fd = open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            return fd;
        }
        if (errno != EEXIST) {
            return Fail(errno, why);
        }
    }
    return Fail(EEXIST, why);
}

bool ReadBoundedFile(int fd, size_t maxBytes, std::string& bytes) {
    bytes.clear();
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return n == 0;
        }
        bytes.append(buffer, static_cast<size_t>(n));
        if (bytes.size() > maxBytes) {
            return false;
        }
    }
}

bool WritePrivateFile(const std::string& path, const std::string& bytes, const char* label, std::string* why,
                      bool synced) {
    std::string tempPath;
    const int fd = CreateFileBeside(path, label, tempPath, why);
    if (fd < 0) {
        return false;
    }
    bool ok = fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    size_t written = 0;
    while (ok && written < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        ok = n > 0;
        written += ok ? static_cast<size_t>(n) : 0;
    }
    ok = ok && (!synced || fsync(fd) == 0);
    int error = ok ? 0 : errno;
    ok = close(fd) == 0 && ok;
    if (ok && rename(tempPath.c_str(), path.c_str()) == 0) {
        return true;
    }
    error = error != 0 ? error : errno;
    unlink(tempPath.c_str());
    Fail(error, why);
    return false;
}

} // namespace host
