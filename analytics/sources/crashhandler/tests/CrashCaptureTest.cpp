#include <gtest/gtest.h>

#include <fcntl.h>
#include <malloc.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "AllocationCounter.h"
#include "CrashCapture.h"
#include "HostCrashSignals.h"
#include "LixBugReport.h"
#include "PendingCrashFile.h"
#include "TestSupport.h"

#if defined(__SANITIZE_ADDRESS__)
#define CRASH_CAPTURE_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CRASH_CAPTURE_TEST_ASAN 1
#endif
#endif
#ifndef CRASH_CAPTURE_TEST_ASAN
#define CRASH_CAPTURE_TEST_ASAN 0
#endif

#if CRASH_CAPTURE_TEST_ASAN
#define CRASH_CAPTURE_NO_SANITIZE __attribute__((no_sanitize("null", "address", "undefined")))
#else
#define CRASH_CAPTURE_NO_SANITIZE
#endif

namespace CrashCaptureTestCases {

namespace {

// Exit codes of a child that did not crash as asked.
constexpr int kSetupFailed = 4;
constexpr int kTriggerReturned = 5;

std::string ReadFile(const std::string& path) {
    std::string bytes;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return bytes;
    }
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) {
        bytes.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    return bytes;
}

std::string PendingPath(const std::string& dir) {
    return PendingCrashPath(dir + "/Documents");
}

// The death test's child (the test program started again for this one test, so no thread of
// another test holds a lock it needs): the dispatcher into dir, the capture's pending file under
// dir/Documents, then setup and the trigger. A capture that deadlocks never ends: the alarm's
// default action ends the child instead, by a signal the test does not expect.
[[noreturn]] void CrashChild(const std::string& dir, const std::function<bool()>& setup,
                             const std::function<void()>& trigger, unsigned limitSeconds = 20) {
    mkdir((dir + "/Documents").c_str(), 0700);
    std::string pending = dir + "/crash.pending";
    std::string report = dir + "/crash.report";
    if (!host::InstallCrashSignals(pending.c_str(), report.c_str()) || !g_bugreport.setPendingPath(PendingPath(dir)) ||
        !setup()) {
        _exit(kSetupFailed);
    }
    alarm(limitSeconds);
    trigger();
    _exit(kTriggerReturned);
}

constexpr const char* kDirVariable = "HALVORN_CRASH_CAPTURE_DIR";

bool Install() {
    return g_bugreport.Init() > 0;
}

std::vector<PendingCrash> ReadPending(const std::string& dir) {
    std::string bytes = ReadFile(PendingPath(dir));
    return ReadPendingCrashes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

CRASH_CAPTURE_NO_SANITIZE __attribute__((noinline)) void WriteAt0x10() {
    volatile uintptr_t address = 0x10;
    *reinterpret_cast<volatile int*>(address) = 1;
}

CRASH_CAPTURE_NO_SANITIZE __attribute__((noinline)) void DivideByZero() {
    volatile int zero = 0;
    volatile int result = 7 / zero;
    (void)result;
}

[[noreturn]] __attribute__((noinline)) void Throw() {
    throw std::runtime_error("boom");
}

__attribute__((noinline)) void ThrowUncaught() noexcept {
    // noexcept: the throw ends in std::terminate at once, whatever may catch further up.
    Throw();
}

struct CrashCase {
    const char* name;
    void (*trigger)();
    int signal;
    std::string type;
    std::string error;
    std::string address;
    bool exception;
    std::string codeLine;
};

class CrashCaptureDeathTest : public ::testing::TestWithParam<CrashCase> {};

TEST_P(CrashCaptureDeathTest, TheChildDiesByItsSignalLeavingOneCompleteEntry) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const CrashCase& c = GetParam();
    const testsupport::ChildSharedDir dir(kDirVariable);
    EXPECT_EXIT(CrashChild(dir.Path(), Install, c.trigger), ::testing::KilledBySignal(c.signal), "");

    std::vector<PendingCrash> entries = ReadPending(dir.Path());
    ASSERT_EQ(entries.size(), 1u);
    const PendingCrash& e = entries[0];
    EXPECT_TRUE(e.complete);
    EXPECT_EQ(e.handlerEntries, 1);
    EXPECT_EQ(e.signal, c.signal);
    EXPECT_EQ(e.type, c.type);
    EXPECT_EQ(e.error, c.error);
    if (!c.address.empty()) {
        EXPECT_EQ(e.address, c.address);
    }
    EXPECT_EQ(e.hasException, c.exception);
    EXPECT_GT(e.timeMs, 1700000000000);
    EXPECT_GE(e.thread, 0);
    EXPECT_FALSE(e.errorStack.empty());
    EXPECT_FALSE(e.crashStackShortNames.empty());
    EXPECT_EQ(e.app.arch.empty(), false);
    EXPECT_EQ(e.app.uuid.size(), 32u);

    const std::string& text = e.crashText;
    EXPECT_EQ(text.rfind("=== crash text start ===\n", 0), 0u) << text;
    EXPECT_NE(text.find("\nException Code: " + c.codeLine + "\n"), std::string::npos) << text;
    EXPECT_EQ(text.size() - text.rfind("=== crash text end ===\n"), 23u);
    if (c.exception) {
        EXPECT_EQ(text.find("=== crash text start ===\nObjective-C exception:\nobjc_exception_name:" + c.type +
                            "\nobjc_exception_reason:" + c.error + "\n"),
                  0u)
            << text;
        size_t raw = text.find("\nLast Exception Backtrace :\n");
        size_t rebuilt = text.find("\nLast Exception Backtrace Original:\n");
        EXPECT_NE(raw, std::string::npos);
        EXPECT_NE(rebuilt, std::string::npos);
        EXPECT_LT(raw, rebuilt);
    } else {
        EXPECT_EQ(text.find("Last Exception Backtrace"), std::string::npos);
    }
    if (c.address == "0x10") {
        EXPECT_NE(text.find("\nException Addr: 0x10\n"), std::string::npos) << text;
    }
    // The dispatcher wrote its own report before the capture ran.
    EXPECT_EQ(ReadFile(dir.Path() + "/crash.report").rfind("Kind: ", 0), 0u);
}

// Three calls deep: Outer calls Middle, which calls the faulting function. The empty statements
// after each call keep them calls, not jumps.
CRASH_CAPTURE_NO_SANITIZE __attribute__((noinline)) void FaultingLeaf() {
    volatile uintptr_t address = 0x10;
    *reinterpret_cast<volatile int*>(address) = 1;
}

void (*volatile gNoFunction)() = nullptr;

CRASH_CAPTURE_NO_SANITIZE __attribute__((noinline)) void CallThroughNull() {
    gNoFunction();
    asm volatile("");
}

__attribute__((noinline)) void Middle(void (*innermost)()) {
    innermost();
    asm volatile("");
}

__attribute__((noinline)) void Outer(void (*innermost)()) {
    Middle(innermost);
    asm volatile("");
}

// The frames' offsets in their images, read back from the stack's lines ("... + %lu"): the child
// that crashed is the test program started again, at other addresses.
std::vector<uint64_t> StackOffsets(const std::string& stack) {
    std::vector<uint64_t> offsets;
    std::istringstream lines(stack);
    for (std::string line; std::getline(lines, line);) {
        const size_t plus = line.rfind(" + ");
        offsets.push_back(plus == std::string::npos ? 0
                                                    : std::strtoull(line.c_str() + plus + 3, nullptr, 10));
    }
    return offsets;
}

// A function's offset in the image that holds it here.
uint64_t OffsetOf(const void* function) {
    std::vector<LixBugReport::MachImageInfo> images;
    LixBugReport::CollectImages(images);
    const auto address = reinterpret_cast<uint64_t>(function);
    for (const LixBugReport::MachImageInfo& image : images) {
        if (image.contains(address)) {
            return address - image.loadAddress;
        }
    }
    return 0;
}

// Whether offset lies in the function at start (its code is well under 256 bytes).
bool Inside(uint64_t offset, uint64_t start) {
    return start != 0 && offset >= start && offset < start + 256;
}

struct DeepCase {
    const char* name;
    void (*innermost)();
    // The pc of the fault: in the innermost function, or 0 after a call through null.
    bool pcIsZero;
};

class CrashCaptureDeepDeathTest : public ::testing::TestWithParam<DeepCase> {};

// Every caller is in the stack: the pc (0 when the call went through null), the function that
// faulted or made that call, then Middle and Outer, whatever the faulting function kept of a frame.
TEST_P(CrashCaptureDeepDeathTest, ACrashThreeCallsDeepKeepsEveryCaller) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const DeepCase& c = GetParam();
    const testsupport::ChildSharedDir dir(kDirVariable);
    EXPECT_EXIT(CrashChild(dir.Path(), Install, [&c] { Outer(c.innermost); }),
                ::testing::KilledBySignal(SIGSEGV), "");
    std::vector<PendingCrash> entries = ReadPending(dir.Path());
    ASSERT_EQ(entries.size(), 1u);
    const std::string& stack = entries[0].errorStack;
    const std::vector<uint64_t> frames = StackOffsets(stack);
    ASSERT_GE(frames.size(), 4u) << stack;
    EXPECT_EQ(entries[0].crashStackShortNames.size(), frames.size());
    if (c.pcIsZero) {
        EXPECT_EQ(stack.rfind("0  <unknown-name>", 0), 0u) << stack;
    } else {
        EXPECT_TRUE(Inside(frames[0], OffsetOf(reinterpret_cast<const void*>(c.innermost)))) << stack;
    }
    // Frame 1 returns into the function that faulted or made the call through null; that function
    // kept no frame of its own, or never ran, so its caller was read at the stack pointer.
    const uint64_t caller = c.pcIsZero ? OffsetOf(reinterpret_cast<const void*>(c.innermost))
                                       : OffsetOf(reinterpret_cast<const void*>(Middle));
    EXPECT_TRUE(Inside(frames[1], caller)) << stack;
    const size_t middle = c.pcIsZero ? 2 : 1;
    EXPECT_TRUE(Inside(frames[middle], OffsetOf(reinterpret_cast<const void*>(Middle)))) << stack;
    EXPECT_TRUE(Inside(frames[middle + 1], OffsetOf(reinterpret_cast<const void*>(Outer)))) << stack;
}

// With symbols in process on, a crash inside the C library names its frames there by symbol, from
// inside the handler; the program's own frames keep their offsets.
TEST(CrashCaptureDeathTest, SymbolsInProcessNameTheLibrarysFrames) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const testsupport::ChildSharedDir dir(kDirVariable);
    const auto setup = [] {
        LixBugReport::SetSymbolicateInProcess(true);
        return Install();
    };
    EXPECT_EXIT(CrashChild(dir.Path(), setup, [] { abort(); }), ::testing::KilledBySignal(SIGABRT), "");
    std::vector<PendingCrash> entries = ReadPending(dir.Path());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(entries[0].complete);
    size_t named = 0;
    size_t ownWithOffsets = 0;
    std::istringstream lines(entries[0].errorStack);
    for (std::string line; std::getline(lines, line);) {
        if (line.find(" libc.so.6 ") != std::string::npos && line.find(" + ") == std::string::npos) {
            ++named;
        }
        if (line.find(" analytics_tests ") != std::string::npos && line.find(" + ") != std::string::npos) {
            ++ownWithOffsets;
        }
    }
    EXPECT_GE(named, 1u) << entries[0].errorStack;
    EXPECT_GE(ownWithOffsets, 1u) << entries[0].errorStack;
}

INSTANTIATE_TEST_SUITE_P(Table, CrashCaptureDeepDeathTest,
                         ::testing::Values(DeepCase{"AWrite", FaultingLeaf, false},
                                           DeepCase{"ACallThroughNull", CallThroughNull, true}),
                         [](const ::testing::TestParamInfo<DeepCase>& info) {
                             return std::string(info.param.name);
                         });

INSTANTIATE_TEST_SUITE_P(
    Table, CrashCaptureDeathTest,
    ::testing::Values(
        CrashCase{"Segv", WriteAt0x10, SIGSEGV, "SIGSEGV", "SEGV_MAPERR", "0x10", false, "SIGSEGV,SEGV_MAPERR"},
#if defined(__x86_64__)
        CrashCase{"IntDiv", DivideByZero, SIGFPE, "SIGFPE", "FPE_INTDIV", "", false, "SIGFPE,FPE_INTDIV"},
#endif
        CrashCase{"Abort", [] { abort(); }, SIGABRT, "SIGABRT", "-6", "(nil)", false, "SIGABRT,-6"},
        CrashCase{"Uncaught", [] { ThrowUncaught(); }, SIGABRT, "std::runtime_error", "boom", "(nil)", true,
                  "SIGABRT,-6"}),
    [](const ::testing::TestParamInfo<CrashCase>& info) { return std::string(info.param.name); });

// The divide's fault address is the faulting instruction: known only at run time.
TEST(CrashCaptureDeathTest, TheDivideFaultAddressIsTheInstruction) {
#if defined(__x86_64__)
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const testsupport::ChildSharedDir dir(kDirVariable);
    EXPECT_EXIT(CrashChild(dir.Path(), Install, DivideByZero), ::testing::KilledBySignal(SIGFPE), "");
    std::vector<PendingCrash> entries = ReadPending(dir.Path());
    ASSERT_EQ(entries.size(), 1u);
    // Frame 0 is the pc, which is the fault address here: the divide in the test's own code.
    std::istringstream frame0(entries[0].errorStack);
    std::string number, image, address;
    frame0 >> number >> image >> address;
    EXPECT_EQ(std::stoull(address, nullptr, 16), std::stoull(entries[0].address, nullptr, 16)) << entries[0].errorStack;
    std::vector<LixBugReport::MachImageInfo> images;
    LixBugReport::CollectImages(images);
    ASSERT_FALSE(images.empty());
    EXPECT_EQ(image, images[0].name());
    EXPECT_EQ(entries[0].crashStackShortNames.at(0), images[0].name());
#else
    GTEST_SKIP() << "an integer divide by zero does not trap on this host";
#endif
}

// Offsets of a frame line: "N  name  0xaddr 0xbase + offset".
uint64_t FrameOffset(const std::string& line) {
    size_t plus = line.rfind(" + ");
    return plus == std::string::npos ? UINT64_MAX : std::stoull(line.substr(plus + 3));
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::mutex gStoreLock;
char gThreadCountPath[512];

// The process's threads, counted from /proc without touching the heap.
int CountThreads() {
    int dir = open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    alignas(8) char buffer[4096];
    int count = 0;
    for (long n; dir >= 0 && (n = syscall(SYS_getdents64, dir, buffer, sizeof buffer)) > 0;) {
        for (long at = 0; at < n;) {
            unsigned short length = 0;
            std::memcpy(&length, buffer + at + 16, sizeof length);
            count += buffer[at + 19] != '.' ? 1 : 0;
            at += length;
        }
    }
    close(dir);
    return count;
}

// Whether the thread sleeps in write(2), read from /proc without touching the heap.
bool SleepsInWrite(int32_t tid) {
    char path[64];
    snprintf(path, sizeof path, "/proc/self/task/%d/syscall", static_cast<int>(tid));
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    char line[32] = {};
    ssize_t n = read(fd, line, sizeof line - 1);
    close(fd);
    char expected[16];
    int length = snprintf(expected, sizeof expected, "%ld ", static_cast<long>(SYS_write));
    return n > length && std::strncmp(line, expected, static_cast<size_t>(length)) == 0;
}

// The capture is installed first, while the heap is free. Then a thread inside glibc's
// malloc_stats holds the main heap's lock while it writes to stderr, a full pipe, so it stays
// there; another holds the store's lock. The crash then happens on the main thread, whose
// allocations would need that very heap lock. Nothing here allocates once the lock is held.
bool HoldHeapAndStoreLocks() {
    if (!Install()) {
        return false;
    }
    int full[2];
    if (pipe(full) != 0) {
        return false;
    }
    fcntl(full[1], F_SETFL, O_NONBLOCK);
    char block[4096] = {};
    while (write(full[1], block, sizeof block) > 0) {
    }
    fcntl(full[1], F_SETFL, 0);
    if (dup2(full[1], STDERR_FILENO) < 0) {
        return false;
    }
    static std::atomic<int32_t> heapTid{0};
    static std::atomic<bool> storeHeld{false};
    std::thread store([] {
        gStoreLock.lock();
        storeHeld.store(true);
        for (;;) {
            pause();
        }
    });
    std::thread heap([] {
        heapTid.store(static_cast<int32_t>(syscall(SYS_gettid)));
        malloc_stats();
    });
    store.detach();
    heap.detach();
    for (int tries = 0; tries < 5000; ++tries) {
        int32_t tid = heapTid.load();
        if (tid != 0 && storeHeld.load() && SleepsInWrite(tid)) {
            // The client's worker threads are there too: the test learns how many threads there are.
            int count = CountThreads();
            int fd = open(gThreadCountPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            bool noted = fd >= 0 && write(fd, &count, sizeof count) == sizeof count;
            close(fd);
            return noted;
        }
        usleep(1000);
    }
    return false;
}

CRASH_CAPTURE_NO_SANITIZE __attribute__((noinline)) void CrashWithLocksHeld() {
    WriteAt0x10();
}

TEST(CrashCaptureDeathTest, ACrashWhileOtherThreadsHoldTheHeapAndStoreLocksStillEndsWithItsEntry) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const testsupport::ChildSharedDir dir(kDirVariable);
    snprintf(gThreadCountPath, sizeof gThreadCountPath, "%s/threads", dir.Path().c_str());
    // Two seconds from the fault to the end, or the alarm ends the child.
    EXPECT_EXIT(CrashChild(dir.Path(), HoldHeapAndStoreLocks, CrashWithLocksHeld, 2),
                ::testing::KilledBySignal(SIGSEGV), "");
    std::vector<PendingCrash> entries = ReadPending(dir.Path());
    ASSERT_EQ(entries.size(), 1u);
    const PendingCrash& e = entries[0];
    ASSERT_TRUE(e.complete);

    // Three threads, each with its header and at least its pc (the other two answered).
    std::vector<std::string> lines = Lines(e.crashText);
    std::regex header("^Thread ([0-9]+)( Crashed)?:$");
    int headers = 0;
    int crashed = 0;
    std::vector<int> framesAfter;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::smatch m;
        if (std::regex_match(lines[i], m, header)) {
            EXPECT_EQ(std::stoi(m[1]), headers);
            ++headers;
            crashed += m[2].matched ? 1 : 0;
            int frames = 0;
            while (i + 1 + frames < lines.size() && !lines[i + 1 + frames].empty() &&
                   std::isdigit(static_cast<unsigned char>(lines[i + 1 + frames][0]))) {
                ++frames;
            }
            framesAfter.push_back(frames);
        }
    }
    // The three threads of the test and the client's worker threads started by the install.
    std::string noted = ReadFile(dir.Path() + "/threads");
    ASSERT_EQ(noted.size(), sizeof(int));
    int threads = 0;
    std::memcpy(&threads, noted.data(), sizeof threads);
    EXPECT_GE(threads, 3);
    EXPECT_EQ(headers, threads) << e.crashText;
    EXPECT_EQ(crashed, 1);
    for (int frames : framesAfter) {
        EXPECT_GE(frames, 1) << e.crashText;
    }
    EXPECT_EQ(e.thread, 0);

    // The executable's image line: "+", its short name, arch and build id.
    std::vector<LixBugReport::MachImageInfo> images;
    LixBugReport::CollectImages(images);
    ASSERT_FALSE(images.empty());
    char uuid[33];
    for (int i = 0; i < 16; ++i) {
        snprintf(uuid + 2 * i, 3, "%02x", images[0].uuid[i]);
    }
    EXPECT_NE(e.crashText.find(std::string(" +") + images[0].name() + " " + images[0].arch + " <" + uuid + "> " +
                               images[0].path + "\n"),
              std::string::npos)
        << e.crashText;
    EXPECT_EQ(e.app.name, images[0].name());
    EXPECT_EQ(e.app.uuid, uuid);

    // The crashed thread's frames: the faulting function first, then its caller, both in the
    // executable at their own offsets.
    std::vector<std::string> stack = Lines(e.errorStack);
    ASSERT_GE(stack.size(), 2u) << e.errorStack;
    auto offsetOf = [&](void (*function)()) { return reinterpret_cast<uint64_t>(function) - images[0].loadAddress; };
    uint64_t fault = FrameOffset(stack[0]);
    EXPECT_GE(fault, offsetOf(WriteAt0x10));
    EXPECT_LT(fault, offsetOf(WriteAt0x10) + 256);
    uint64_t caller = FrameOffset(stack[1]);
    EXPECT_GT(caller, offsetOf(CrashWithLocksHeld));
    EXPECT_LT(caller, offsetOf(CrashWithLocksHeld) + 256);
    EXPECT_NE(stack[0].find(images[0].name()), std::string::npos);
    EXPECT_EQ(e.crashStackShortNames.size(), stack.size());
    EXPECT_EQ(e.addresses.rfind(std::to_string(fault) + std::to_string(caller), 0), 0u) << e.addresses;
}

// Reporters before and after the capture's note the crashing thread's allocation count; the capture
// between them must not move it. The count is the thread's own: the client's worker threads may
// allocate meanwhile, so a process-wide figure such as the heap's bytes in use cannot tell. That
// the capture takes no heap lock either is shown by the crash with the heap's lock held above.
int gNoteFd = -1;
void NoteCounters(const host::CrashEvent&) {
    uint64_t count = testsupport::ThreadAllocationCount();
    ssize_t ignored = write(gNoteFd, &count, sizeof count);
    (void)ignored;
}

TEST(CrashCaptureDeathTest, TheCaptureAllocatesNothing) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const testsupport::ChildSharedDir dir(kDirVariable);
    std::string notes = dir.Path() + "/notes";
    auto setup = [&] {
        gNoteFd = open(notes.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        return gNoteFd >= 0 && host::RegisterCrashReporter(NoteCounters) != host::kNoCrashReporter && Install() &&
               host::RegisterCrashReporter(NoteCounters) != host::kNoCrashReporter;
    };
    EXPECT_EXIT(CrashChild(dir.Path(), setup, WriteAt0x10), ::testing::KilledBySignal(SIGSEGV), "");
    std::string bytes = ReadFile(notes);
    ASSERT_EQ(bytes.size(), 2 * sizeof(uint64_t));
    uint64_t values[2];
    std::memcpy(values, bytes.data(), sizeof values);
    EXPECT_EQ(values[0], values[1]) << "operator new calls inside the capture";
    std::vector<PendingCrash> entries = ReadPending(dir.Path());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(entries[0].complete);
    // The dispatcher's report is whole and in place.
    std::string report = ReadFile(dir.Path() + "/crash.report");
    EXPECT_EQ(report.rfind("Kind: signal\nSignal: 11\nName: SIGSEGV\n", 0), 0u) << report;
}

struct SwitchCase {
    const char* name;
    std::function<bool()> setup;
    size_t entries;
};

class CrashCaptureSwitchDeathTest : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(CrashCaptureSwitchDeathTest, OnlyAnInstalledCaptureWrites) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const SwitchCase& c = GetParam();
    const testsupport::ChildSharedDir dir(kDirVariable);
    EXPECT_EXIT(CrashChild(dir.Path(), c.setup, WriteAt0x10), ::testing::KilledBySignal(SIGSEGV), "");
    EXPECT_EQ(ReadPending(dir.Path()).size(), c.entries);
}

INSTANTIATE_TEST_SUITE_P(Table, CrashCaptureSwitchDeathTest,
                         ::testing::Values(SwitchCase{"Installed", Install, 1},
                                           SwitchCase{"SwitchedOff",
                                                      [] {
                                                          bool on = Install();
                                                          uninstallBugReport();
                                                          return on;
                                                      },
                                                      0},
                                           SwitchCase{"OffAndOnAgain",
                                                      [] {
                                                          bool on = Install();
                                                          uninstallBugReport();
                                                          InitBugReport();
                                                          return on && g_bugreport.installed();
                                                      },
                                                      1},
                                           SwitchCase{"InstalledTwice",
                                                      [] { return Install() && g_bugreport.Init() == 2; }, 1}),
                         [](const ::testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.name); });

// Entering the capture again in one process: the second entry keeps to its own thread, the third
// leaves only its start mark. Reported directly, so the child lives on to say what it saw.
TEST(CrashCaptureDeathTest, ReEntriesAreCountedAndCutShort) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const testsupport::ChildSharedDir dir(kDirVariable);
    auto report = [] {
        std::thread idle([] { usleep(200 * 1000); });
        siginfo_t info{};
        info.si_signo = SIGSEGV;
        info.si_code = SEGV_MAPERR;
        info.si_addr = reinterpret_cast<void*>(0x10);
        ucontext_t context;
        getcontext(&context);
        host::CrashEvent event{SIGSEGV, &info, &context, nullptr};
        for (int i = 0; i < 3; ++i) {
            crashcapture::Report(event);
        }
        idle.join();
        _exit(crashcapture::HandlerEntries() == 3 ? 0 : 6);
    };
    EXPECT_EXIT(CrashChild(dir.Path(), Install, report), ::testing::ExitedWithCode(0), "");
    std::vector<PendingCrash> entries = ReadPending(dir.Path());
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_TRUE(entries[0].complete);
    EXPECT_EQ(entries[0].handlerEntries, 1);
    EXPECT_EQ(entries[0].address, "0x10");
    auto threadHeaders = [](const std::string& text) {
        size_t count = 0;
        for (const std::string& line : Lines(text)) {
            count += std::regex_match(line, std::regex("^Thread [0-9]+( Crashed)?:$")) ? 1 : 0;
        }
        return count;
    };
    // The idle thread, the child's own and the client's workers.
    EXPECT_GE(threadHeaders(entries[0].crashText), 2u);
    EXPECT_TRUE(entries[1].complete);
    EXPECT_EQ(entries[1].handlerEntries, 2);
    EXPECT_EQ(threadHeaders(entries[1].crashText), 1u);
    EXPECT_FALSE(entries[2].complete);
    EXPECT_EQ(entries[2].handlerEntries, 3);
}

// A library that takes the reserved signal over after the install gets none of it from a crash:
// the other threads then show only their headers.
char gTakenOverNote[512];
void TakenOverHandler(int) {
    int fd = open(gTakenOverNote, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    ssize_t ignored = write(fd, "x", 1);
    (void)ignored;
    close(fd);
}

TEST(CrashCaptureDeathTest, ASignalTakenOverLaterIsNotSent) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const testsupport::ChildSharedDir dir(kDirVariable);
    snprintf(gTakenOverNote, sizeof gTakenOverNote, "%s/taken", dir.Path().c_str());
    auto setup = [] {
        if (!Install()) {
            return false;
        }
        std::thread([] {
            for (;;) {
                pause();
            }
        }).detach();
        struct sigaction action {};
        action.sa_handler = TakenOverHandler;
        sigemptyset(&action.sa_mask);
        return sigaction(crashcapture::ThreadSignal(), &action, nullptr) == 0;
    };
    EXPECT_EXIT(CrashChild(dir.Path(), setup, WriteAt0x10), ::testing::KilledBySignal(SIGSEGV), "");
    EXPECT_EQ(ReadFile(gTakenOverNote), "");
    std::vector<PendingCrash> entries = ReadPending(dir.Path());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(entries[0].complete);
    std::vector<std::string> lines = Lines(entries[0].crashText);
    size_t others = 0;
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        if (std::regex_match(lines[i], std::regex("^Thread [0-9]+:$"))) {
            ++others;
            EXPECT_EQ(lines[i + 1], "") << "frames of a thread that was never asked";
        }
    }
    EXPECT_GE(others, 1u);
}

struct FileCase {
    const char* name;
    // Puts something at the pending path before the install.
    std::function<void(const std::string& dir)> prepare;
    bool installs;
    mode_t mode; // of the pending file afterwards, 0 when it must not be a regular file
};

class CrashCapturePendingFileDeathTest : public ::testing::TestWithParam<FileCase> {};

TEST_P(CrashCapturePendingFileDeathTest, OwnerOnlyAndNeverThroughALink) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const FileCase& c = GetParam();
    const testsupport::ChildSharedDir dir(kDirVariable);
    // The child runs this again: every step here leaves the same files a second time.
    mkdir((dir.Path() + "/Documents").c_str(), 0700);
    int fd = open((dir.Path() + "/elsewhere").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_EQ(write(fd, "kept\n", 5), 5);
    close(fd);
    c.prepare(dir.Path());
    EXPECT_EXIT(CrashChild(
                    dir.Path(), [] { return true; }, [] { _exit(Install() ? 0 : 7); }),
                ::testing::ExitedWithCode(c.installs ? 0 : 7), "");
    EXPECT_EQ(ReadFile(dir.Path() + "/elsewhere"), "kept\n");
    struct stat st {};
    ASSERT_EQ(lstat(PendingPath(dir.Path()).c_str(), &st), 0);
    if (c.mode != 0) {
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, c.mode);
    } else {
        EXPECT_FALSE(S_ISREG(st.st_mode));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CrashCapturePendingFileDeathTest,
    ::testing::Values(
        FileCase{"New", [](const std::string&) {}, true, 0600},
        FileCase{"LooserFileMadeOwnerOnly",
                 [](const std::string& dir) {
                     int fd = open(PendingPath(dir).c_str(), O_WRONLY | O_CREAT, 0644);
                     fchmod(fd, 0644);
                     close(fd);
                 },
                 true, 0600},
        FileCase{"LinkRefused",
                 [](const std::string& dir) { symlink((dir + "/elsewhere").c_str(), PendingPath(dir).c_str()); },
                 false, 0},
        FileCase{"FifoRefused", [](const std::string& dir) { mkfifo(PendingPath(dir).c_str(), 0600); }, false, 0}),
    [](const ::testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

// One entry of the pending file: its start mark, the type when given, and the end mark when ended.
std::string PendingEntry(const char* type, bool ended) {
    uint8_t buffer[64];
    pendingcrash::Encoder encoder(buffer, sizeof buffer);
    encoder.startMark(1);
    if (type != nullptr) {
        encoder.putText(pendingcrash::kType, type);
    }
    if (ended) {
        encoder.endMark();
    }
    return std::string(reinterpret_cast<const char*>(encoder.data()), encoder.size());
}

// Only the entries the taker dealt with leave the file; the others stay byte for byte, and garbage
// before the first entry kept goes with the entries taken.
TEST(CrashCaptureTest, TakingThePendingCrashesRemovesOnlyTheEntriesTaken) {
    const std::string first = PendingEntry("SIGBUS", true);
    const std::string second = PendingEntry(nullptr, false);
    const std::string garbage = "xy";
    const std::string file = garbage + first + second;
    struct Case {
        const char* name;
        size_t take;
        size_t left;
        std::string kept;
    };
    const Case cases[] = {
        {"none taken", 0, 0, file},
        {"the first taken", 1, 1, second},
        {"both taken", 2, 2, ""},
        {"more than there are", 5, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        std::string path = dir.Write("Documents/.analytics.crash", file);
        LixBugReport report;
        ASSERT_TRUE(report.setPendingPath(path));
        EXPECT_EQ(report.pendingPath(), path);
        std::vector<PendingCrash> seen;
        EXPECT_EQ(report.takePendingCrashes([&](const std::vector<PendingCrash>& entries) {
            seen = entries;
            return c.take;
        }),
                  c.left);
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[0].type, "SIGBUS");
        EXPECT_TRUE(seen[0].complete);
        EXPECT_FALSE(seen[1].complete);
        EXPECT_EQ(dir.Read("Documents/.analytics.crash"), c.kept);
        // A file rewritten stays the owner's alone.
        struct stat st {};
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        if (c.left > 0) {
            EXPECT_EQ(st.st_mode & 0777, 0600u);
        }
    }
}

// An installed capture follows the rewritten file: a crash after the rewrite lands in the file
// the next start reads, after what was kept.
TEST(CrashCaptureTest, TheCaptureAppendsToTheRewrittenFile) {
    testsupport::TempDir dir;
    const std::string entry = PendingEntry("SIGILL", true);
    std::string path = dir.Write("Documents/.analytics.crash", entry + entry);
    ASSERT_TRUE(g_bugreport.setPendingPath(path));
    ASSERT_GT(g_bugreport.Init(), 0);
    EXPECT_EQ(g_bugreport.takePendingCrashes([](const std::vector<PendingCrash>&) { return size_t{1}; }), 1u);
    ASSERT_EQ(dir.Read("Documents/.analytics.crash"), entry);
    ASSERT_GE(crashcapture::PendingFd(), 0);
    ASSERT_EQ(write(crashcapture::PendingFd(), entry.data(), entry.size()),
              static_cast<ssize_t>(entry.size()));
    EXPECT_EQ(dir.Read("Documents/.analytics.crash"), entry + entry);
    g_bugreport.Dealloc();
    EXPECT_TRUE(g_bugreport.setPendingPath(""));
}

} // namespace

} // namespace CrashCaptureTestCases
