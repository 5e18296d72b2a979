#include "HostTempFiles.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace host {

namespace {

constexpr const char* kPrefix = ".halvorn-tmp-";
// The writes of earlier versions: target + ".tmp" + mkostemp's six letters or digits.
constexpr const char* kLegacySaveSuffix = ".tmp";
constexpr size_t kLegacyUniqueChars = 6;
constexpr const char* kLegacyPictureDownload = ".download-";

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsAlnum(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsLabelChar(char c) {
    return IsAlnum(c) || c == '_';
}

// A decimal number of at most nine digits at text[at..], moved past; false when there is none.
bool ReadNumber(const std::string& text, size_t& at, long& value) {
    const size_t start = at;
    value = 0;
    while (at < text.size() && IsDigit(text[at]) && at - start < 9) {
        value = value * 10 + (text[at] - '0');
        ++at;
    }
    return at > start && (at == text.size() || !IsDigit(text[at]));
}

bool ReadChar(const std::string& text, size_t& at, char c) {
    if (at < text.size() && text[at] == c) {
        ++at;
        return true;
    }
    return false;
}

bool AllOf(const std::string& text, size_t from, bool (*accept)(char)) {
    for (size_t i = from; i < text.size(); ++i) {
        if (!accept(text[i])) {
            return false;
        }
    }
    return true;
}

// ".halvorn-tmp-<pid>-<n>-<label>"
bool IsCurrentName(const std::string& name, long& writer) {
    const size_t prefix = strlen(kPrefix);
    if (name.compare(0, prefix, kPrefix) != 0) {
        return false;
    }
    size_t at = prefix;
    long serial = 0;
    return ReadNumber(name, at, writer) && ReadChar(name, at, '-') && ReadNumber(name, at, serial) &&
           ReadChar(name, at, '-') && at < name.size() && AllOf(name, at, &IsLabelChar);
}

// ".<label>-<pid>-<n>.tmp", the hidden files of the host layer's earlier saves and downloads.
bool IsLegacyHostName(const std::string& name, long& writer) {
    const size_t suffix = strlen(kLegacySaveSuffix);
    if (name.size() < 1 + suffix || name[0] != '.' ||
        name.compare(name.size() - suffix, suffix, kLegacySaveSuffix) != 0) {
        return false;
    }
    const std::string body = name.substr(1, name.size() - 1 - suffix);
    const size_t last = body.rfind('-');
    const size_t middle =
        last == std::string::npos || last == 0 ? std::string::npos : body.rfind('-', last - 1);
    if (middle == std::string::npos || middle == 0) {
        return false;
    }
    size_t at = middle + 1;
    long serial = 0;
    size_t serialAt = last + 1;
    return ReadNumber(body, at, writer) && at == last && ReadNumber(body, serialAt, serial) &&
           serialAt == body.size() && writer > 0;
}

// "<target>.tmp" + six letters or digits: the file layer's earlier saves.
bool IsLegacySaveName(const std::string& name) {
    const size_t suffix = strlen(kLegacySaveSuffix);
    if (name.size() <= suffix + kLegacyUniqueChars) {
        return false;
    }
    const size_t tail = name.size() - kLegacyUniqueChars;
    return name.compare(tail - suffix, suffix, kLegacySaveSuffix) == 0 && tail - suffix > 0 &&
           AllOf(name.substr(tail), 0, &IsAlnum);
}

// ".download-<n>": a picture received but not yet given its name, by earlier versions.
bool IsLegacyPictureName(const std::string& name) {
    const size_t prefix = strlen(kLegacyPictureDownload);
    return name.size() > prefix && name.compare(0, prefix, kLegacyPictureDownload) == 0 &&
           AllOf(name, prefix, &IsDigit);
}

bool WriterIsRunning(long writer) {
    if (writer <= 0) {
        return false;
    }
    return kill(static_cast<pid_t>(writer), 0) == 0 || errno == EPERM;
}

// When this process was loaded. A temporary named by this process's id but last written before
// then is an earlier process's that had the same id; one written since may be a thread's of ours
// that began before the start-up sweep and still writes it. The margin covers the file system's
// coarser clock: a leftover that new waits for the next start.
const timespec kLoaded = [] {
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    return now;
}();
constexpr time_t kLoadedMarginSeconds = 2;

bool WrittenBeforeThisProcess(const struct stat& st) {
    return st.st_mtim.tv_sec < kLoaded.tv_sec - kLoadedMarginSeconds;
}

bool ShouldGo(const std::string& name, const struct stat& st, TemporarySweep which) {
    long writer = 0;
    if (!IsTemporaryName(name, writer)) {
        return false;
    }
    const long self = static_cast<long>(getpid());
    if (which == TemporarySweep::Own) {
        return writer == self;
    }
    if (writer == self) {
        return WrittenBeforeThisProcess(st);
    }
    return writer == 0 || !WriterIsRunning(writer);
}

// Takes ownership of dir.
void Sweep(int dir, const std::string& shown, int depth, TemporarySweep which,
           std::vector<std::string>& removed) {
    DIR* stream = fdopendir(dir);
    if (stream == nullptr) {
        close(dir);
        return;
    }
    while (const dirent* entry = readdir(stream)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        struct stat st {};
        if (fstatat(dirfd(stream), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            continue;
        }
        if (S_ISDIR(st.st_mode) && depth > 0) {
            const int sub =
                openat(dirfd(stream), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub >= 0) {
                Sweep(sub, shown + "/" + name, depth - 1, which, removed);
            }
        } else if (S_ISREG(st.st_mode) && ShouldGo(name, st, which) &&
                   unlinkat(dirfd(stream), name.c_str(), 0) == 0) {
            removed.push_back(shown + "/" + name);
        }
    }
    closedir(stream);
}

} // namespace

std::string TemporaryPath(const std::string& folder, const char* label) {
    static std::atomic<unsigned long> counter{0};
    std::string path = folder;
    if (!path.empty() && path.back() != '/') {
        path.push_back('/');
    }
    path += kPrefix + std::to_string(getpid()) + "-" + std::to_string(++counter) + "-";
    const std::string given = label != nullptr && label[0] != '\0' ? label : "file";
    for (char c : given) {
        path.push_back(IsLabelChar(c) ? c : '_');
    }
    return path;
}

bool IsTemporaryName(const std::string& name, long& writer) {
    writer = 0;
    if (IsCurrentName(name, writer) || IsLegacyHostName(name, writer)) {
        return true;
    }
    writer = 0;
    return IsLegacySaveName(name) || IsLegacyPictureName(name);
}

std::vector<std::string> SweepTemporaries(const std::string& root, int depth, TemporarySweep which) {
    std::vector<std::string> removed;
    if (root.empty()) {
        return removed;
    }
    const int dir = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        return removed;
    }
    // Only a folder of this user is ours to clean: a shared place may hold someone else's.
    struct stat st {};
    if (fstat(dir, &st) != 0 || st.st_uid != geteuid()) {
        close(dir);
        return removed;
    }
    Sweep(dir, root, depth, which, removed);
    return removed;
}

} // namespace host
