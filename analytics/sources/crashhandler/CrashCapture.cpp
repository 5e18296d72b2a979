#include "CrashCapture.h"

#include <fcntl.h>
#include <linux/futex.h>
#include <sys/mman.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <sys/sysinfo.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <ctime>
#include <mutex>

#include "AnaBackTrace.h"
#include "HostCrashSignals.h"
#include "LixBugReport.h"
#include "PendingCrashFile.h"

namespace crashcapture {
namespace {

using anabacktrace::StartState;

// How long the crashed thread waits for all other threads' contexts together, and how long an
// asked thread stays parked at most (its stack must not move while it is walked).
constexpr long kAnswerWaitNs = 300L * 1000 * 1000;
constexpr long kParkLimitNs = 1000L * 1000 * 1000;

constexpr size_t kDirentCapacity = 32u << 10;
constexpr size_t kStackTextCapacity = 96u << 10;
constexpr size_t kAddressesCapacity = 8u << 10;
constexpr size_t kFieldCapacity = 256u << 10;

enum SlotState : int32_t { kIdle = 0, kAsked = 1, kReady = 2 };

struct ThreadSlot {
    std::atomic<int32_t> tid;
    std::atomic<int32_t> state;
    StartState start;
};

struct Area {
    ThreadSlot slots[kMaxThreads];
    uint64_t frames[kMaxThreads][kMaxFrames];
    LixBugReport::Thread threads[kMaxThreads];
    uint64_t exceptionFrames[host::kMaxExceptionFrames];
    LixBugReport::Registers registers;
    alignas(8) uint8_t dirents[kDirentCapacity];
    char stackText[kStackTextCapacity];
    char addresses[kAddressesCapacity];
    uint8_t fields[kFieldCapacity];
    char text[kTextCapacity];
};

static_assert(std::atomic<int32_t>::is_always_lock_free, "thread slots are used from signal handlers");

Area* gArea = nullptr;
std::mutex gPrepareMutex;
std::atomic<int> gPendingFd{-1};
std::atomic<int> gThreadSignal{0};
std::atomic<int32_t> gEntries{0};
// Futex words: answers counted by the asked threads, and the crashed thread's release of them.
std::atomic<int32_t> gAnswers{0};
std::atomic<int32_t> gReleased{0};
std::atomic<uint32_t> gCpuBits{0};
std::atomic<int32_t> gBattery{0};

long Futex(std::atomic<int32_t>& word, int op, int32_t value, const timespec* timeout) {
    return syscall(SYS_futex, reinterpret_cast<int32_t*>(&word), op, value, timeout, nullptr, 0);
}

int64_t MonotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

timespec Remaining(int64_t deadline) {
    int64_t left = deadline - MonotonicNs();
    if (left < 0) {
        left = 0;
    }
    return timespec{static_cast<time_t>(left / 1000000000), static_cast<long>(left % 1000000000)};
}

int32_t CurrentTid() {
    return static_cast<int32_t>(syscall(SYS_gettid));
}

// The asked thread's side: its context into its slot, then parked until released or the limit.
void ThreadContextHandler(int, siginfo_t* info, void* context) {
    int savedErrno = errno;
    Area* area = gArea;
    // Only the capture's own tgkill is answered; a stray signal from outside finds no slot.
    if (area != nullptr && info != nullptr && info->si_code == SI_TKILL && context != nullptr) {
        int32_t self = CurrentTid();
        for (ThreadSlot& slot : area->slots) {
            int32_t asked = kAsked;
            if (slot.tid.load() == self && slot.state.load() == kAsked) {
                slot.start = anabacktrace::StateFromContext(*static_cast<const ucontext_t*>(context));
                if (slot.state.compare_exchange_strong(asked, kReady)) {
                    gAnswers.fetch_add(1);
                    Futex(gAnswers, FUTEX_WAKE_PRIVATE, INT_MAX, nullptr);
                    int64_t deadline = MonotonicNs() + kParkLimitNs;
                    while (gReleased.load() == 0 && MonotonicNs() < deadline) {
                        timespec left = Remaining(deadline);
                        Futex(gReleased, FUTEX_WAIT_PRIVATE, 0, &left);
                    }
                }
                break;
            }
        }
    }
    errno = savedErrno;
}

// The highest real-time signal nothing in the process handles yet.
int ReserveSignal() {
    for (int signal = SIGRTMAX; signal >= SIGRTMIN; --signal) {
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) != 0) {
            continue;
        }
        if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) {
            continue;
        }
        struct sigaction action {};
        action.sa_sigaction = ThreadContextHandler;
        action.sa_flags = SA_SIGINFO | SA_RESTART | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        if (sigaction(signal, &action, nullptr) == 0) {
            return signal;
        }
    }
    return 0;
}

void WriteAll(int fd, const void* data, size_t size) {
    const auto* at = static_cast<const uint8_t*>(data);
    while (fd >= 0 && size > 0) {
        ssize_t n = write(fd, at, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        at += n;
        size -= static_cast<size_t>(n);
    }
}

struct linux_dirent64_head {
    uint64_t ino;
    int64_t off;
    unsigned short reclen;
    unsigned char type;
};

// The process's threads in the kernel's order into tids; the crashed one is kept even past the
// capacity. Returns how many.
uint32_t ListThreads(Area& area, int32_t self, int32_t* tids) {
    long dir = syscall(SYS_openat, AT_FDCWD, "/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        tids[0] = self;
        return 1;
    }
    uint32_t count = 0;
    bool selfListed = false;
    for (;;) {
        long n = syscall(SYS_getdents64, static_cast<int>(dir), area.dirents, sizeof area.dirents);
        if (n <= 0) {
            break;
        }
        for (long at = 0; at < n;) {
            linux_dirent64_head head;
            std::memcpy(&head, area.dirents + at, sizeof head);
            const char* name = reinterpret_cast<const char*>(area.dirents + at + offsetof(linux_dirent64_head, type) + 1);
            at += head.reclen;
            if (head.reclen == 0) {
                break;
            }
            int32_t tid = 0;
            bool digits = name[0] != '\0';
            for (const char* c = name; *c != '\0'; ++c) {
                digits = digits && *c >= '0' && *c <= '9' && tid < 100000000;
                tid = tid * 10 + (*c - '0');
            }
            if (!digits || tid <= 0) {
                continue;
            }
            if (count < kMaxThreads) {
                tids[count++] = tid;
                selfListed = selfListed || tid == self;
            } else if (tid == self && !selfListed) {
                tids[kMaxThreads - 1] = tid;
                selfListed = true;
            }
        }
    }
    syscall(SYS_close, static_cast<int>(dir));
    if (!selfListed) {
        if (count == kMaxThreads) {
            --count;
        }
        tids[count++] = self;
    }
    return count;
}

// Whether the reserved signal still reaches ThreadContextHandler: a library that took it over
// later would get signals it does not expect.
bool SignalStillOurs(int signal) {
    struct sigaction current {};
    return signal != 0 && sigaction(signal, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) != 0 &&
           current.sa_sigaction == ThreadContextHandler;
}

// Asks every other listed thread for its context and waits for the answers, a bounded time.
void FetchContexts(Area& area, const int32_t* tids, uint32_t count, int32_t self, int signal) {
    if (!SignalStillOurs(signal)) {
        signal = 0;
    }
    gReleased.store(0);
    gAnswers.store(0);
    auto pid = static_cast<int32_t>(syscall(SYS_getpid));
    int32_t asked = 0;
    for (uint32_t i = 0; i < count; ++i) {
        ThreadSlot& slot = area.slots[i];
        slot.state.store(kIdle);
        slot.tid.store(tids[i]);
        if (tids[i] == self || signal == 0) {
            continue;
        }
        slot.state.store(kAsked);
        if (syscall(SYS_tgkill, pid, tids[i], signal) == 0) {
            ++asked;
        } else {
            slot.state.store(kIdle);
        }
    }
    int64_t deadline = MonotonicNs() + kAnswerWaitNs;
    for (int32_t seen = gAnswers.load(); seen < asked && MonotonicNs() < deadline; seen = gAnswers.load()) {
        timespec left = Remaining(deadline);
        Futex(gAnswers, FUTEX_WAIT_PRIVATE, seen, &left);
    }
}

void ReleaseThreads(Area& area, uint32_t count) {
    gReleased.store(1);
    Futex(gReleased, FUTEX_WAKE_PRIVATE, INT_MAX, nullptr);
    // A late answer after this finds its slot no longer asked and does not park.
    for (uint32_t i = 0; i < count; ++i) {
        area.slots[i].state.store(kIdle);
    }
}

void PutImage(pendingcrash::Encoder& fields, pendingcrash::Tag tag, const LixBugReport::MachImageInfo& image) {
    char uuid[2 * sizeof image.uuid + 1];
    CrashTextWriter hex(uuid, sizeof uuid);
    hex.appendHexBytes(image.uuid, sizeof image.uuid);
    fields.putImage(tag, image.name(), image.arch, uuid);
}

// The record's fields of the crash: the stack of the exception (when one was recorded) or of the
// crashed thread in the frame form, its images' short names and offsets, the images named.
void EncodeFields(Area& area, const LixBugReport& report, const LixBugReport::CrashContext& context,
                  pendingcrash::Encoder& fields) {
    using namespace pendingcrash;
    char names[32];
    const char* signalName = nullptr;
    const char* codeName = nullptr;
    LixBugReport::MapSigName(context.signal, context.code, names, &signalName, &codeName);
    bool exception = context.exceptionType != nullptr;
    fields.putI64(kTimeMs, context.timeMs);
    fields.putI32(kSignal, context.signal);
    fields.putI32(kCode, context.code);
    fields.putText(kType, exception ? context.exceptionType : signalName);
    fields.putText(kError, exception ? context.exceptionReason : codeName);
    char address[24];
    CrashTextWriter addressText(address, sizeof address);
    addressText.appendPointer(context.faultAddress);
    fields.putText(kAddress, address);
    fields.putU8(kHasException, exception ? 1 : 0);
    fields.putI32(kThread, context.crashedThread);

    const uint64_t* frames = nullptr;
    uint32_t frameCount = 0;
    if (exception && context.exceptionAddressCount > 0) {
        frames = context.exceptionAddresses;
        frameCount = context.exceptionAddressCount;
    } else if (context.crashedThread >= 0) {
        frames = context.threads[context.crashedThread].frames;
        frameCount = context.threads[context.crashedThread].frameCount;
    }
    CrashTextWriter stack(area.stackText, sizeof area.stackText);
    CrashTextWriter offsets(area.addresses, sizeof area.addresses);
    for (uint32_t i = 0; i < frameCount; ++i) {
        report.writeFrame(i, frames[i], stack);
        stack.newline();
        const LixBugReport::MachImageInfo* image = report.imageFor(frames[i]);
        offsets.appendUnsigned(image != nullptr ? frames[i] - image->loadAddress : 0);
    }
    fields.putBytes(kErrorStack, stack.data(), stack.length());
    fields.putBytes(kAddresses, offsets.data(), offsets.length());
    for (uint32_t i = 0; i < frameCount; ++i) {
        const LixBugReport::MachImageInfo* image = report.imageFor(frames[i]);
        fields.putText(kShortName, image != nullptr ? image->name() : "<unknown-name>");
    }
    const auto& images = report.images();
    if (!images.empty()) {
        PutImage(fields, kAppImage, images[0]);
    }
    for (size_t i = 1; i < images.size(); ++i) {
        bool named = false;
        for (uint32_t f = 0; f < frameCount && !named; ++f) {
            const LixBugReport::MachImageInfo* image = report.imageFor(frames[f]);
            named = image != nullptr && std::strcmp(image->name(), images[i].name()) == 0;
        }
        if (named) {
            PutImage(fields, kBinImage, images[i]);
        }
    }

    uint32_t cpuBits = gCpuBits.load();
    float cpu = 0.0f;
    std::memcpy(&cpu, &cpuBits, sizeof cpu);
    fields.putF32(kCpu, cpu);
    fields.putI32(kBattery, gBattery.load());
    struct sysinfo memory {};
    int64_t freeMem = -1;
    if (syscall(SYS_sysinfo, &memory) == 0) {
        freeMem = static_cast<int64_t>(memory.freeram) * static_cast<int64_t>(memory.mem_unit);
    }
    fields.putI64(kFreeMem, freeMem);
    struct statfs storage {};
    int64_t freeStorage = -1;
    int fd = gPendingFd.load();
    if (fd >= 0 && syscall(SYS_fstatfs, fd, &storage) == 0) {
        freeStorage = static_cast<int64_t>(storage.f_bavail) * static_cast<int64_t>(storage.f_bsize);
    }
    fields.putI64(kFreeStorage, freeStorage);
}

// The images collected at install are all the code a frame can be named by.
bool InImage(uint64_t address) {
    return g_bugreport.imageFor(address) != nullptr;
}

bool IsFaultSignal(int signal) {
    return signal == SIGSEGV || signal == SIGBUS || signal == SIGILL || signal == SIGFPE || signal == SIGTRAP;
}

} // namespace

bool Prepare() {
    std::lock_guard<std::mutex> lock(gPrepareMutex);
    if (gArea == nullptr) {
        void* memory = mmap(nullptr, sizeof(Area), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED) {
            return false;
        }
        // Zero-filled pages: every slot idle, every atomic 0.
        gArea = static_cast<Area*>(memory);
    }
    if (gThreadSignal.load() == 0) {
        gThreadSignal.store(ReserveSignal());
    }
    return gThreadSignal.load() != 0;
}

int ThreadSignal() {
    return gThreadSignal.load();
}

void SetPendingFd(int fd) {
    gPendingFd.store(fd);
}

int PendingFd() {
    return gPendingFd.load();
}

void SetDeviceState(float cpu, int32_t battery) {
    uint32_t bits = 0;
    std::memcpy(&bits, &cpu, sizeof bits);
    gCpuBits.store(bits);
    gBattery.store(battery);
}

int32_t HandlerEntries() {
    return gEntries.load();
}

void Report(const host::CrashEvent& event) {
    int32_t entries = gEntries.fetch_add(1) + 1;
    int fd = gPendingFd.load();
    Area* area = gArea;
    {
        uint8_t mark[pendingcrash::kStartMarkSize];
        pendingcrash::Encoder start(mark, sizeof mark);
        start.startMark(static_cast<uint32_t>(entries));
        WriteAll(fd, start.data(), start.size());
    }
    // A third entry means the capture keeps failing in this process: the start mark counts it.
    if (fd < 0 || area == nullptr || entries >= 3) {
        return;
    }

    LixBugReport::CrashContext context;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    context.timeMs = static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    context.signal = event.signalNumber;
    if (event.info != nullptr) {
        context.code = event.info->si_code;
        // Only a fault the kernel raised has an address; a sent signal's si_addr overlays the sender.
        if (event.info->si_code > 0 && IsFaultSignal(event.signalNumber)) {
            context.faultAddress = reinterpret_cast<uint64_t>(event.info->si_addr);
        }
    }
    if (event.exception != nullptr) {
        context.exceptionType = event.exception->typeName;
        context.exceptionReason = event.exception->reason;
        uint32_t count = 0;
        for (size_t i = 0; i < event.exception->frameCount && i < host::kMaxExceptionFrames; ++i) {
            area->exceptionFrames[count++] = reinterpret_cast<uint64_t>(event.exception->frames[i]);
        }
        context.exceptionAddresses = area->exceptionFrames;
        context.exceptionAddressCount = count;
    }

    // The other threads are asked once only: a capture entered again keeps to its own thread.
    int32_t self = CurrentTid();
    int32_t tids[kMaxThreads];
    uint32_t threadCount = entries == 1 ? ListThreads(*area, self, tids) : 0;
    if (threadCount == 0) {
        tids[0] = self;
        threadCount = 1;
    }
    FetchContexts(*area, tids, threadCount, self, entries == 1 ? gThreadSignal.load() : 0);
    for (uint32_t i = 0; i < threadCount; ++i) {
        LixBugReport::Thread& thread = area->threads[i];
        thread.frames = area->frames[i];
        thread.frameCount = 0;
        if (tids[i] == self) {
            context.crashedThread = static_cast<int32_t>(i);
            StartState start = event.context != nullptr ? anabacktrace::StateFromContext(*event.context)
                                                        : anabacktrace::CurrentState();
            thread.frameCount = anabacktrace::Walk(start, area->frames[i], kMaxFrames, InImage);
        } else if (area->slots[i].state.load() == kReady) {
            thread.frameCount =
                anabacktrace::Walk(area->slots[i].start, area->frames[i], kMaxFrames, InImage);
        }
    }
    context.threads = area->threads;
    context.threadCount = threadCount;
    if (event.context != nullptr) {
        LixBugReport::CaptureRegisters(*event.context, area->registers);
        context.registers = &area->registers;
    }

    const LixBugReport& report = g_bugreport;
    pendingcrash::Encoder fields(area->fields, sizeof area->fields);
    EncodeFields(*area, report, context, fields);
    // The fields go out first: a fault while the text is built still leaves them.
    WriteAll(fd, fields.data(), fields.size());

    CrashTextWriter text(area->text, sizeof area->text);
    report.generateCrashText(context, text);
    ReleaseThreads(*area, threadCount);
    fields.clear();
    fields.putHeader(pendingcrash::kCrashText, static_cast<uint32_t>(text.length()));
    WriteAll(fd, fields.data(), fields.size());
    WriteAll(fd, text.data(), text.length());
    fields.clear();
    fields.endMark();
    WriteAll(fd, fields.data(), fields.size());
    fdatasync(fd);
}

} // namespace crashcapture
