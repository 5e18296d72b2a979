#include "HostMappingPrefault.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace HostMappingPrefaultTestCases {

namespace {

struct LineCase {
    const char* line;
    bool parses;
    bool backed; // private, writable and file-backed
    uintptr_t start;
    uintptr_t end;
    const char* path;
};

// Lines as /proc/self/maps writes them, built by hand.
const LineCase kLines[] = {
    {"7f3a1c000000-7f3a1c862000 rw-p 0677c000 08:01 1312 /usr/lib/libfoo.so.1", true, true, 0x7f3a1c000000,
     0x7f3a1c862000, "/usr/lib/libfoo.so.1"},
    {"7f3a1c000000-7f3a1c001000 r-xp 00000000 08:01 1312                       /usr/lib/libfoo.so.1", true,
     false, 0x7f3a1c000000, 0x7f3a1c001000, "/usr/lib/libfoo.so.1"},
    {"7f3a1c000000-7f3a1c001000 r--p 00000000 08:01 1312 /usr/lib/libfoo.so.1", true, false, 0x7f3a1c000000,
     0x7f3a1c001000, "/usr/lib/libfoo.so.1"},
    // Shared: a write would reach the file.
    {"7f3a1c000000-7f3a1c001000 rw-s 00000000 00:05 77 /dev/shm/ring", true, false, 0x7f3a1c000000,
     0x7f3a1c001000, "/dev/shm/ring"},
    // Anonymous and the kernel's pseudo-files.
    {"7f3a1c000000-7f3a1c001000 rw-p 00000000 00:00 0 ", true, false, 0x7f3a1c000000, 0x7f3a1c001000, ""},
    {"7f3a1c000000-7f3a1c001000 rw-p 00000000 00:00 0", true, false, 0x7f3a1c000000, 0x7f3a1c001000, ""},
    {"01c8e000-01d2f000 rw-p 00000000 00:00 0                                  [heap]", true, false,
     0x01c8e000, 0x01d2f000, "[heap]"},
    {"7ffd1000-7ffd2000 rw-p 00000000 00:00 0 [anon:glibc malloc]", true, false, 0x7ffd1000, 0x7ffd2000,
     "[anon:glibc malloc]"},
    // Names with spaces, and a file removed since it was mapped.
    {"1000-3000 rw-p 00002000 fd:00 42 /tmp/a b/lib x.so (deleted)", true, true, 0x1000, 0x3000,
     "/tmp/a b/lib x.so (deleted)"},
    // Not mapping lines.
    {"", false, false, 0, 0, ""},
    {"garbage", false, false, 0, 0, ""},
    {"3000-1000 rw-p 00000000 08:01 1312 /lib.so", false, false, 0, 0, ""},
    {"1000-3000 rw-p 00000000 08:01", false, false, 0, 0, ""},
    {"1000-3000 rw", false, false, 0, 0, ""},
    {"1000-3000 rw-p 00000000 08:01 13x2 /lib.so", false, false, 0, 0, ""},
    {"1000-fffffffffffffffffffff rw-p 00000000 08:01 1312 /lib.so", false, false, 0, 0, ""},
};

TEST(MappingPrefault, ReadsMapLinesAndPicksPrivateWritableFileMappings) {
    for (const LineCase& c : kLines) {
        SCOPED_TRACE(c.line);
        host::MappedRange range;
        ASSERT_EQ(host::ParseMappedRange(c.line, &range), c.parses);
        if (!c.parses) {
            continue;
        }
        EXPECT_EQ(range.start, c.start);
        EXPECT_EQ(range.end, c.end);
        EXPECT_EQ(range.path, c.path);
        EXPECT_EQ(host::IsPrivateWritableFileRange(range), c.backed);
    }
}

size_t PageSize() {
    return static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// What the page table says of a page: present, and whether it still is the file's page (a page
// copied on write is the process's own).
struct PageState {
    bool present = false;
    bool filePage = false;
};

PageState StateOf(const void* address) {
    PageState state;
    const int fd = open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return state;
    }
    uint64_t entry = 0;
    const off_t at = static_cast<off_t>(reinterpret_cast<uintptr_t>(address) / PageSize() * sizeof entry);
    if (pread(fd, &entry, sizeof entry, at) == static_cast<ssize_t>(sizeof entry)) {
        state.present = (entry >> 63) & 1u;
        state.filePage = (entry >> 61) & 1u;
    }
    close(fd);
    return state;
}

// How many pages of a mapping are present and the process's own copies.
size_t CopiedPages(const char* start, size_t pages) {
    size_t copied = 0;
    for (size_t i = 0; i < pages; ++i) {
        const PageState state = StateOf(start + i * PageSize());
        copied += state.present && !state.filePage ? 1 : 0;
    }
    return copied;
}

// A file of `pages` pages and mappings of it, unmapped when the fixture goes.
class Mappings {
public:
    explicit Mappings(size_t pages) : mPages(pages) {
        mPath = mDir.Write("lib.so", std::string(pages * PageSize(), 'x'));
        mFd = open(mPath.c_str(), O_RDWR | O_CLOEXEC);
    }
    ~Mappings() {
        for (char* start : mMapped) {
            munmap(start, mPages * PageSize());
        }
        close(mFd);
    }
    Mappings(const Mappings&) = delete;
    Mappings& operator=(const Mappings&) = delete;

    char* Map(int protection, int flags) {
        const int fd = (flags & MAP_ANONYMOUS) != 0 ? -1 : mFd;
        void* start = mmap(nullptr, mPages * PageSize(), protection, flags, fd, 0);
        if (start == MAP_FAILED) {
            return nullptr;
        }
        mMapped.push_back(static_cast<char*>(start));
        return mMapped.back();
    }
    size_t Bytes() const { return mPages * PageSize(); }

private:
    testsupport::TempDir mDir;
    std::string mPath;
    size_t mPages;
    int mFd = -1;
    std::vector<char*> mMapped;
};

// Only private writable file mappings made after the prefault are backed, whole, with their
// contents kept; what was mapped before, shared, read-only or anonymous is left untouched.
TEST(MappingPrefault, BacksOnlyNewPrivateWritableFileMappings) {
    const size_t pages = 8;
    Mappings files(pages);
    char* before = files.Map(PROT_READ | PROT_WRITE, MAP_PRIVATE);
    host::MappingPrefault prefault(64u << 20);
    char* fresh = files.Map(PROT_READ | PROT_WRITE, MAP_PRIVATE);
    char* shared = files.Map(PROT_READ | PROT_WRITE, MAP_SHARED);
    char* readOnly = files.Map(PROT_READ, MAP_PRIVATE);
    char* anonymous = files.Map(PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS);
    ASSERT_TRUE(before && fresh && shared && readOnly && anonymous);

    EXPECT_GE(prefault.Scan(), files.Bytes());
    EXPECT_EQ(CopiedPages(fresh, pages), pages);
    for (const char* untouched : {before, shared, readOnly, anonymous}) {
        for (size_t i = 0; i < pages; ++i) {
            EXPECT_FALSE(StateOf(untouched + i * PageSize()).present) << "page " << i;
        }
    }
    EXPECT_EQ(fresh[0], 'x');
    EXPECT_EQ(fresh[files.Bytes() - 1], 'x');
    EXPECT_EQ(prefault.Scan(), 0u) << "a mapping is backed once";
}

// The cap holds across mappings: what is left of it is backed from the mapping's start, then the
// prefault stops looking.
TEST(MappingPrefault, BacksNoMoreThanItsCap) {
    const size_t pages = 8;
    Mappings files(pages);
    const size_t cap = 3 * PageSize();
    host::MappingPrefault prefault(cap);
    char* first = files.Map(PROT_READ | PROT_WRITE, MAP_PRIVATE);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(prefault.Scan(), cap);
    EXPECT_FALSE(prefault.Active());
    EXPECT_LE(CopiedPages(first, pages), 3u);
    char* second = files.Map(PROT_READ | PROT_WRITE, MAP_PRIVATE);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(prefault.Scan(), 0u);
    EXPECT_EQ(CopiedPages(second, pages), 0u);
    EXPECT_EQ(prefault.BackedBytes(), cap);
}

// The helper thread backs a mapping made while it runs; once stopped it is joined and nothing
// made later is touched.
TEST(MappingPrefault, HelperBacksWhileRunningAndNothingAfterStop) {
    const size_t pages = 8;
    Mappings files(pages);
    host::MappingPrefault prefault(64u << 20);
    prefault.Start();
    char* during = files.Map(PROT_READ | PROT_WRITE, MAP_PRIVATE);
    ASSERT_NE(during, nullptr);
    // Bounded: the helper looks every fraction of a millisecond.
    for (int i = 0; i < 10000 && CopiedPages(during, pages) < pages; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(CopiedPages(during, pages), pages);
    const size_t backed = prefault.Stop();
    EXPECT_GE(backed, files.Bytes());
    char* after = files.Map(PROT_READ | PROT_WRITE, MAP_PRIVATE);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(CopiedPages(after, pages), 0u);
    EXPECT_EQ(prefault.Stop(), backed);
}

} // namespace

} // namespace HostMappingPrefaultTestCases
