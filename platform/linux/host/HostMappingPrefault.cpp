#include "HostMappingPrefault.h"

#include <algorithm>
#include <cerrno>
#include <ctime>

#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

namespace host {

namespace {

// Faults pages in writable without changing what they hold (Linux 5.14); older kernels refuse it.
#ifdef MADV_POPULATE_WRITE
constexpr int kMappingPopulateWrite = MADV_POPULATE_WRITE;
#else
constexpr int kMappingPopulateWrite = 23;
#endif
// Backed a piece at a time: the kernel holds the address-space lock for each call, and the loader
// needs it to map the next library.
constexpr size_t kBackingPiece = 64u << 10;
// Between two glances at the process's size: short against the loader's relocation of a large
// library (tens of milliseconds).
constexpr long kGlanceIntervalNs = 1000000;
// Looks at the mappings after each change of the size, in case a library's segments are mapped a
// moment after the change was seen.
constexpr int kLooksAfterChange = 3;

// Reads a number in `base` from the front of text and drops it; false when there is none or it
// does not fit.
bool TakeNumber(std::string_view& text, int base, uint64_t* value) {
    uint64_t result = 0;
    size_t used = 0;
    for (; used < text.size(); ++used) {
        const char c = text[used];
        uint64_t digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<uint64_t>(c - '0');
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            digit = static_cast<uint64_t>(c - 'a' + 10);
        } else {
            break;
        }
        if (result > (UINT64_MAX - digit) / static_cast<uint64_t>(base)) {
            return false;
        }
        result = result * static_cast<uint64_t>(base) + digit;
    }
    if (used == 0) {
        return false;
    }
    text.remove_prefix(used);
    *value = result;
    return true;
}

bool TakeChar(std::string_view& text, char c) {
    if (text.empty() || text.front() != c) {
        return false;
    }
    text.remove_prefix(1);
    return true;
}

void SkipSpaces(std::string_view& text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
}

// The process's size and its private writable part (the first and sixth numbers of
// /proc/self/statm, in pages): reading them is cheap, reading the mappings is not, and a library's
// writable segment being mapped grows the second. Zeros when they cannot be read.
std::pair<uint64_t, uint64_t> ProcessSize(int statm) {
    char text[128];
    const ssize_t n = statm >= 0 ? pread(statm, text, sizeof text - 1, 0) : -1;
    if (n <= 0) {
        return {0, 0};
    }
    std::string_view rest(text, static_cast<size_t>(n));
    uint64_t fields[6] = {};
    for (uint64_t& field : fields) {
        while (!rest.empty() && (rest.front() < '0' || rest.front() > '9')) {
            rest.remove_prefix(1);
        }
        if (!TakeNumber(rest, 10, &field)) {
            return {0, 0};
        }
    }
    return {fields[0], fields[5]};
}

} // namespace

bool ParseMappedRange(std::string_view line, MappedRange* range) {
    uint64_t start = 0;
    uint64_t end = 0;
    uint64_t ignored = 0;
    uint64_t inode = 0;
    if (!TakeNumber(line, 16, &start) || !TakeChar(line, '-') || !TakeNumber(line, 16, &end) ||
        !TakeChar(line, ' ') || line.size() < 5 || end <= start || end > UINTPTR_MAX) {
        return false;
    }
    const std::string_view perms = line.substr(0, 4);
    line.remove_prefix(4);
    // Offset, device (major:minor) and inode.
    if (!TakeChar(line, ' ') || !TakeNumber(line, 16, &ignored) || !TakeChar(line, ' ') ||
        !TakeNumber(line, 16, &ignored) || !TakeChar(line, ':') || !TakeNumber(line, 16, &ignored) ||
        !TakeChar(line, ' ') || !TakeNumber(line, 10, &inode)) {
        return false;
    }
    if (!line.empty() && line.front() != ' ') {
        return false;
    }
    SkipSpaces(line);
    range->start = static_cast<uintptr_t>(start);
    range->end = static_cast<uintptr_t>(end);
    range->writable = perms[1] == 'w';
    range->privateCopy = perms[3] == 'p';
    range->inode = inode;
    range->path = line;
    return true;
}

bool IsPrivateWritableFileRange(const MappedRange& range) {
    // Pseudo-files ("[heap]", "[stack]", "[anon:name]") have no inode; a file's name is a path.
    return range.writable && range.privateCopy && range.inode != 0 && !range.path.empty() &&
           range.path.front() == '/';
}

namespace {

// Calls `visit` with each private writable file mapping of a /proc/self/maps text, in order, until
// it returns false.
template <typename Visit> void ForEachBackableRange(std::string_view maps, Visit visit) {
    while (!maps.empty()) {
        const size_t lineEnd = std::min(maps.find('\n'), maps.size());
        MappedRange range;
        if (ParseMappedRange(maps.substr(0, lineEnd), &range) && IsPrivateWritableFileRange(range) &&
            !visit(range)) {
            return;
        }
        maps.remove_prefix(std::min(lineEnd + 1, maps.size()));
    }
}

} // namespace

MappingPrefault::MappingPrefault(size_t capBytes) : mCap(capBytes) {
    mMaps.reserve(64u << 10);
    if (!ReadMaps()) {
        mSpent = true;
        return;
    }
    ForEachBackableRange(mMaps, [this](const MappedRange& range) {
        Remember(range.start, range.end);
        return true;
    });
}

MappingPrefault::~MappingPrefault() {
    Stop();
}

bool MappingPrefault::ReadMaps() {
    mMaps.clear();
    const int fd = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    char chunk[16384];
    while (true) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        mMaps.append(chunk, static_cast<size_t>(n));
    }
    close(fd);
    return !mMaps.empty();
}

bool MappingPrefault::Known(uintptr_t start, uintptr_t end) const {
    return std::binary_search(mKnown.begin(), mKnown.end(), std::make_pair(start, end));
}

void MappingPrefault::Remember(uintptr_t start, uintptr_t end) {
    const auto at = std::lower_bound(mKnown.begin(), mKnown.end(), std::make_pair(start, end));
    if (at == mKnown.end() || *at != std::make_pair(start, end)) {
        mKnown.insert(at, {start, end});
    }
}

size_t MappingPrefault::Back(uintptr_t start, uintptr_t end) {
    size_t backed = 0;
    for (uintptr_t at = start; at < end && !mStop.load(std::memory_order_relaxed);) {
        const size_t left = mCap - mBacked.load(std::memory_order_relaxed);
        const size_t piece = std::min({kBackingPiece, static_cast<size_t>(end - at), left});
        if (piece == 0) {
            mSpent = true;
            break;
        }
        if (madvise(reinterpret_cast<void*>(at), piece, kMappingPopulateWrite) != 0) {
            // EINVAL: a kernel without the advice, nothing more to do. Otherwise the mapping
            // changed since the look (unmapped, made read-only): the next look sees it as it is.
            if (errno == EINVAL) {
                mSpent = true;
            }
            break;
        }
        at += piece;
        backed += piece;
        mBacked.fetch_add(piece, std::memory_order_relaxed);
    }
    return backed;
}

size_t MappingPrefault::Scan() {
    if (mSpent.load(std::memory_order_relaxed) || !ReadMaps()) {
        return 0;
    }
    size_t backed = 0;
    ForEachBackableRange(mMaps, [this, &backed](const MappedRange& range) {
        if (mSpent.load(std::memory_order_relaxed) || mStop.load(std::memory_order_relaxed)) {
            return false;
        }
        if (!Known(range.start, range.end)) {
            Remember(range.start, range.end);
            const size_t now = Back(range.start, range.end);
            if (now != 0) {
                mMappingsBacked.fetch_add(1, std::memory_order_relaxed);
            }
            backed += now;
        }
        return true;
    });
    return backed;
}

void MappingPrefault::Start() {
    if (mThread.joinable() || mSpent.load(std::memory_order_relaxed)) {
        return;
    }
    mStop = false;
    mThread = std::thread([this] {
        pthread_setname_np(pthread_self(), "MappingPrefault");
        const int statm = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
        std::pair<uint64_t, uint64_t> size{0, 0};
        int looksLeft = 0;
        while (!mStop.load(std::memory_order_relaxed) && !mSpent.load(std::memory_order_relaxed)) {
            const std::pair<uint64_t, uint64_t> now = ProcessSize(statm);
            if (now != size || now.first == 0) {
                size = now;
                looksLeft = kLooksAfterChange;
            }
            if (looksLeft > 0) {
                --looksLeft;
                Scan();
            }
            const timespec pause{0, kGlanceIntervalNs};
            nanosleep(&pause, nullptr);
        }
        if (statm >= 0) {
            close(statm);
        }
    });
}

size_t MappingPrefault::Stop() {
    mStop = true;
    if (mThread.joinable()) {
        mThread.join();
    }
    return BackedBytes();
}

} // namespace host
