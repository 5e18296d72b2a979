/*
 * Renders crash reports with LixBugReport and checks the result, partly against fixed input and
 * partly against the running process. The fixed input is a set of facts, two images and a crash
 * context whose whole text is compared with a handwritten one; later tests change single fields or
 * shrink the output buffer. The live tests read the binary's own images, its registers, the local
 * zone and a symbol of the C library. Text reaches the checks through a CrashTextWriter over a
 * caller's buffer. The model's app id, the host overrides, TZ and the symbol switch belong to the
 * whole process, so the tests that set them also set them back.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <dlfcn.h>
#include <malloc.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "AnaModel.h"
#include "HostDevice.h"
#include "HostPaths.h"
#include "LixBugReport.h"
#include "TestSupport.h"

// glibc's heap figures mean nothing under the address sanitizer, which has its own heap.
#if defined(__SANITIZE_ADDRESS__)
#define LIX_BUG_REPORT_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LIX_BUG_REPORT_TEST_ASAN 1
#endif
#endif
#ifndef LIX_BUG_REPORT_TEST_ASAN
// Defined as 0 or 1 in either case, so the tests below use #if with its value and not #ifdef.
#define LIX_BUG_REPORT_TEST_ASAN 0
#endif

namespace LixBugReportTestCases {

// The sixteen UUID bytes form a series, cut to 8 bits: from 0x00 in steps of 0x11 they run 00, 11,
// 22 up to ff, and from 0x01 in steps of 0x01 they run 01 to 10. Each byte thus differs, and a
// swapped or dropped one shows in the text.
LixBugReport::MachImageInfo Image(const char* path, uint64_t load, uint64_t size, uint8_t firstUuidByte,
                                  uint8_t step) {
    LixBugReport::MachImageInfo image;
    image.setPath(path);
    image.loadAddress = load;
    image.size = size;
    for (int i = 0; i < 16; ++i) {
        image.uuid[i] = static_cast<uint8_t>(firstUuidByte + i * step);
    }
    std::strcpy(image.arch, "x86_64");
    return image;
}

// A report with fixed facts and images: a client started at 2023-11-14 22:13:20 UTC in UTC+8.
LixBugReport FixedReport() {
    LixBugReport::Facts facts;
    facts.hardwareModel.set("x86_64");
    facts.localizedModel.set("PC");
    facts.processName.set("halvorn");
    facts.processId = 4242;
    facts.parentProcessName.set("bash");
    facts.parentProcessId = 4000;
    // The same path as the first image's, which the golden text marks with a plus sign in its list
    // of images.
    std::strcpy(facts.executablePath, "/opt/halvorn/bin/halvorn");
    facts.bundleId.set("com.halvorn.client");
    facts.appVersion.set("1.4.2");
    facts.osName.set("Linux");
    facts.osVersion.set("6.8.0");
    facts.deviceName.set("devbox");
    // In milliseconds, like the context's time; the golden text's record delta is the difference,
    // 1700000123456 - 1700000000000 = 123456 ms.
    facts.startTime = 1700000000000;
    facts.serverTimeDelta = 3;
    facts.appVerbuild.set("1.4.2.77");
    facts.appId.set("AK123");
    // Minutes, not hours: 480 is +0800, which moves the start from 22:13:20 to 06:13:20 on the
    // next day.
    facts.zoneMinutesEast = 480;
    LixBugReport report;
    report.setFacts(facts);
    // The text gives an image's last address, not its end: 0x555555554000 + 0x2000 - 1 =
    // 0x555555555fff.
    report.setImages({Image("/opt/halvorn/bin/halvorn", 0x555555554000, 0x2000, 0x00, 0x11),
                      Image("/usr/lib/libc.so.6", 0x7ffff7c00000, 0x1000, 0x01, 0x01)});
    return report;
}

// The context pieces outlive the context that points at them.
struct FixedCrash {
    // The first two addresses lie in an image each and the last in none. That one is printed
    // without a path in the first backtrace, and in the second with itself as base and an offset
    // of 0.
    uint64_t exceptionAddresses[3] = {0x555555554100, 0x7ffff7c00010, 0x10};
    // The second frame is the last byte of the executable's image, offset 0x1fff = 8191, so it
    // must still be counted as inside.
    uint64_t frames0[2] = {0x555555554100, 0x555555555fff};
    // The second frame lies just past libc's segment, so in no image.
    uint64_t frames1[2] = {0x7ffff7c00010, 0x7ffff7c01000};
    LixBugReport::Thread threads[2];
    LixBugReport::Registers registers;
    // Holds pointers into the other members, so a copied FixedCrash would still point into the one
    // it was copied from. The tests build theirs in place and change its fields there.
    LixBugReport::CrashContext context;

    FixedCrash() {
        threads[0] = {frames0, 2};
        threads[1] = {frames1, 2};
        registers.flavor = "X86-64";
        const char* names[] = {"rax", "rbx", "rcx", "rdx", "rip"};
        // Zero and all bits set are the extremes of the number format: printf's # form leaves out
        // the 0x for zero, so rax appears as bare zeros. The fifth register shows the line break
        // after four.
        const uint64_t values[] = {0, 1, 0xdeadbeef, ~0ULL, 0x555555554100};
        for (int i = 0; i < 5; ++i) {
            registers.names[i] = names[i];
            registers.values[i] = values[i];
        }
        // Has to match the number of entries filled above, since it tells the writer how many to
        // print.
        registers.count = 5;
        // 2023-11-14 22:15:23.456 UTC: 06:15:23.456 the next day in UTC+8.
        context.timeMs = 1700000123456;
        context.signal = 6;
        context.code = -6;
        // A null address appears in the golden text as (nil), the way glibc prints a null pointer.
        context.faultAddress = 0;
        context.exceptionType = "std::runtime_error";
        context.exceptionReason = "boom";
        context.exceptionAddresses = exceptionAddresses;
        context.exceptionAddressCount = 3;
        context.threads = threads;
        context.threadCount = 2;
        // An index into threads, counted from 0. It selects the heading with "Crashed" and the
        // thread named above the registers.
        context.crashedThread = 1;
        context.registers = &registers;
    }
};

// Written by hand from the text's layout; frame lines are "%-2d %-30s %#010llx %#010llx + %lu".
const char* const kGoldenText = "=== crash text start ===\n"
                                "Objective-C exception:\n"
                                "objc_exception_name:std::runtime_error\n"
                                "objc_exception_reason:boom\n"
                                "Hardware Model: x86_64\n"
                                "Hardware Localized Model: PC\n"
                                "Process: halvorn [4242]\n"
                                "Path: /opt/halvorn/bin/halvorn\n"
                                "Identifier: com.halvorn.client\n"
                                "Version:1.4.2\n"
                                "Code Type: X86-64 (Native)\n"
                                "Parent Process: bash [4000]\n"
                                "\n"
                                "Date/Time: 2023-11-15 06:15:23.456 +0800\n"
                                "OS Version: Linux 6.8.0\n"
                                "Device Name: devbox\n"
                                "\n"
                                "SDK start time: 2023-11-15 06:13:20\n"
                                "SDK server time delta: 3 s\n"
                                "last record time delta : 123456 ms\n"
                                "QEL Unique Identifier: 1.4.2.77\n"
                                "QEL APP KEY: AK123\n"
                                "\n"
                                "Last Exception Backtrace :\n"
                                "/opt/halvorn/bin/halvorn(+0x100) [0x555555554100]\n"
                                "/usr/lib/libc.so.6(+0x10) [0x7ffff7c00010]\n"
                                "[0x10]\n"
                                "\n"
                                "Last Exception Backtrace Original:\n"
                                "0  halvorn                        0x555555554100 0x555555554000 + 256\n"
                                "1  libc.so.6                      0x7ffff7c00010 0x7ffff7c00000 + 16\n"
                                "2  <unknown-name>                 0x00000010 0x00000010 + 0\n"
                                "\n"
                                "\n"
                                "Exception Code: SIGABRT,-6\n"
                                "Exception Addr: (nil)\n"
                                "Crashed Thread: 1\n"
                                "\n"
                                "Thread 0:\n"
                                "0  halvorn                        0x555555554100 0x555555554000 + 256\n"
                                "1  halvorn                        0x555555555fff 0x555555554000 + 8191\n"
                                "\n"
                                "Thread 1 Crashed:\n"
                                "0  libc.so.6                      0x7ffff7c00010 0x7ffff7c00000 + 16\n"
                                "1  <unknown-name>                 0x7ffff7c01000 0x7ffff7c01000 + 0\n"
                                "\n"
                                "Thread 1 crashed with X86-64 Thread State:\n"
                                "   rax: 000000000000000000    rbx: 0x0000000000000001    rcx: "
                                "0x00000000deadbeef    rdx: 0xffffffffffffffff\n"
                                "   rip: 0x0000555555554100\n"
                                "\n"
                                "Binary Images:\n"
                                "0x555555554000 - 0x555555555fff +halvorn x86_64 "
                                "<00112233445566778899aabbccddeeff> /opt/halvorn/bin/halvorn\n"
                                "0x7ffff7c00000 - 0x7ffff7c00fff  libc.so.6 x86_64 "
                                "<0102030405060708090a0b0c0d0e0f10> /usr/lib/libc.so.6\n"
                                "=== crash text end ===\n";

// The truncation check does not stop the test, so a cut text is still returned and the caller's
// comparison fails as well, showing where it ends. The string is built from the writer's length
// and not up to the first zero byte.
std::string CrashText(const LixBugReport& report, const LixBugReport::CrashContext& context) {
    std::vector<char> buffer(64 * 1024);
    CrashTextWriter out(buffer.data(), buffer.size());
    report.generateCrashText(context, out);
    EXPECT_FALSE(out.truncated());
    return std::string(out.data(), out.length());
}

#if defined(__x86_64__)
// Compares the text as a whole, so a change of spacing, order or wording in the writer needs the
// same change in kGoldenText.
TEST(LixBugReportTest, FixedFactsAndContextGiveTheExactText) {
    FixedCrash crash;
    EXPECT_EQ(CrashText(FixedReport(), crash.context), kGoldenText);
}
#endif

TEST(LixBugReportTest, APlainSignalHasNoExceptionSectionsAndKeepsItsFaultAddress) {
    FixedCrash crash;
    // Only the type is cleared; the reason and the three exception addresses stay set. The missing
    // sections therefore depend on the type alone.
    crash.context.exceptionType = nullptr;
    crash.context.signal = SIGSEGV;
    crash.context.code = SEGV_MAPERR;
    crash.context.faultAddress = 0x10;
    std::string text = CrashText(FixedReport(), crash.context);
    // Searching backwards from position 0 can match only there, so this tests how the text starts.
    EXPECT_EQ(text.rfind("=== crash text start ===\nHardware Model: x86_64\n", 0), 0u) << text;
    // The search is case-sensitive: it would find the headings of the exception section but not
    // the "Exception Code" line, which must stay.
    EXPECT_EQ(text.find("exception"), std::string::npos);
    EXPECT_EQ(text.find("Backtrace"), std::string::npos);
    EXPECT_NE(text.find("QEL APP KEY: AK123\n\nException Code: SIGSEGV,SEGV_MAPERR\nException Addr: 0x10\n"),
              std::string::npos)
        << text;
}

TEST(LixBugReportTest, UnsetFactsAreNilOrLeftOut) {
    LixBugReport report;
    LixBugReport::CrashContext context;
    // The start time was never set, and the delta expected below is the full 5000 ms, so an unset
    // start counts as 0.
    context.timeMs = 5000;
    std::string text = CrashText(report, context);
    EXPECT_NE(text.find("Hardware Model: nil\n"), std::string::npos);
    // A number has no unset form: the missing name becomes nil while the missing process id is
    // printed as 0.
    EXPECT_NE(text.find("Process: nil [0]\n"), std::string::npos);
    // The two lines are searched for as one piece, which proves that the line for the unset
    // appVerbuild is gone from between them and not printed as nil.
    EXPECT_NE(text.find("last record time delta : 5000 ms\nQEL APP KEY: nil\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("SDK start time"), std::string::npos);
    EXPECT_EQ(text.find("QEL GUID"), std::string::npos);
    // With no threads, registers or images the sections between these lines vanish together with
    // their blank lines, while the heading of the image list stays.
    EXPECT_NE(text.find("Crashed Thread: -1\nBinary Images:\n=== crash text end ===\n"), std::string::npos)
        << text;
}

// The same code number means different things per signal: SEGV_MAPERR and ILL_ILLOPC are both 1,
// so under SIGILL the name has to be the latter. The lowest int is written as -2147483647 - 1
// because 2147483648 does not fit an int.
TEST(LixBugReportTest, SignalAndCodeNamesByLinuxValuesOthersInDecimal) {
    const struct {
        int signal;
        int code;
        const char* expected;
    } cases[] = {
        {SIGSEGV, SEGV_MAPERR, "SIGSEGV,SEGV_MAPERR"},
        {SIGSEGV, SEGV_ACCERR, "SIGSEGV,SEGV_ACCERR"},
        {SIGFPE, FPE_INTDIV, "SIGFPE,FPE_INTDIV"},
        {SIGABRT, SI_TKILL, "SIGABRT,-6"},
        {SIGTRAP, 0, "SIGTRAP,0"},
        {SIGTRAP, TRAP_BRKPT, "SIGTRAP,TRAP_BRKPT"},
        {SIGBUS, BUS_ADRERR, "SIGBUS,BUS_ADRERR"},
        {SIGILL, ILL_ILLOPN, "SIGILL,ILL_ILLOPN"},
        // A code that names a fault of another signal is not taken.
        {SIGILL, SEGV_MAPERR, "SIGILL,ILL_ILLOPC"},
        {SIGSEGV, 7, "SIGSEGV,7"},
        {7, 0, "SIGBUS,0"},
        {64, -2147483647 - 1, "64,-2147483648"},
        {-2147483647 - 1, 3, "-2147483648,3"},
    };
    for (const auto& c : cases) {
        // MapSigName is given no size, so the caller must provide enough room for numbers without
        // a name. The longest, -2147483648, needs 12 bytes with its terminator. The buffer has to
        // live until the names have been compared, as they may point into it.
        char buffer[32];
        const char* signalName = nullptr;
        const char* codeName = nullptr;
        LixBugReport::MapSigName(c.signal, c.code, buffer, &signalName, &codeName);
        EXPECT_EQ(std::string(signalName) + "," + codeName, c.expected);
    }
}

// Returns the buffer as a C string and so relies on the writer to end its text with a zero byte.
// The longest form, such as "2023-11-15 06:15:23.456 +0800", takes 29 of the 64 characters.
std::string DateTime(int64_t ms, int32_t zone) {
    char buffer[64];
    CrashTextWriter out(buffer, sizeof buffer);
    LixBugReport::WriteDateTime(ms, zone, out);
    return buffer;
}

std::string Date(int64_t ms, int32_t zone) {
    char buffer[64];
    CrashTextWriter out(buffer, sizeof buffer);
    LixBugReport::WriteDate(ms, zone, out);
    return buffer;
}

// Zones are minutes east of UTC, negative to the west: -330 is 5 * 60 + 30 minutes west, so
// 22:15:23 becomes 16:45:23 and the suffix -0530. With 345 the same time passes midnight to
// 04:00:23. The last row has a local time before 1970, where a division that rounds towards zero
// would give the wrong day.
TEST(LixBugReportTest, DatesInTheirZones) {
    const struct {
        int64_t ms;
        int32_t zone;
        const char* dateTime;
        const char* date;
    } cases[] = {
        {1700000123456, 480, "2023-11-15 06:15:23.456 +0800", "2023-11-15 06:15:23"},
        {1700000123456, -330, "2023-11-14 16:45:23.456 -0530", "2023-11-14 16:45:23"},
        {1700000123456, 345, "2023-11-15 04:00:23.456 +0545", "2023-11-15 04:00:23"},
        {1700000123456, 0, "2023-11-14 22:15:23.456 +0000", "2023-11-14 22:15:23"},
        // The last millisecond of 2024 in UTC+8; its week already belongs to 2025, its year not.
        {1735660799999, 480, "2024-12-31 23:59:59.999 +0800", "2024-12-31 23:59:59"},
        // 03:00 UTC on the first of January is still the last evening of the year in UTC-5:30.
        {1735700400000, -330, "2024-12-31 21:30:00.000 -0530", "2024-12-31 21:30:00"},
        {1709208000000, 0, "2024-02-29 12:00:00.000 +0000", "2024-02-29 12:00:00"},
        {0, -60, "1969-12-31 23:00:00.000 -0100", "1969-12-31 23:00:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DateTime(c.ms, c.zone), c.dateTime);
        EXPECT_EQ(Date(c.ms, c.zone), c.date);
    }
}

TEST(LixBugReportTest, DatesAgreeWithTheCLibraryAcrossYears) {
    // The range runs from about three years before 1970 to about 140 years after it, past 2100,
    // which is no leap year. A step is 29 days, one hour and seven seconds, so that the time of
    // day shifts along with the date.
    for (int64_t seconds = -86400LL * 365 * 3; seconds < 86400LL * 365 * 140;
         seconds += 86400LL * 29 + 3607) {
        for (int32_t zone : {-720, -330, 0, 345, 480, 840}) {
            // The zone is added to the seconds and the sum read as UTC, which keeps the machine's
            // own zone out of the expected value.
            time_t t = static_cast<time_t>(seconds + zone * 60);
            struct tm tm {};
            gmtime_r(&t, &tm);
            char expected[64];
            std::strftime(expected, sizeof expected, "%Y-%m-%d %H:%M:%S", &tm);
            // The extra 999 ms must be dropped, not rounded up. Before 1970 this needs rounding
            // down: second -1 becomes -1 ms, which still belongs to second -1. The assertion ends
            // the test at the first mismatch instead of reporting thousands.
            ASSERT_EQ(Date(seconds * 1000 + 999, zone), expected) << seconds << " " << zone;
        }
    }
}

TEST(LixBugReportTest, ASmallBufferTakesAPrefixAndNeverOverruns) {
    FixedCrash crash;
    LixBugReport report = FixedReport();
    std::string full = CrashText(report, crash.context);
    for (size_t capacity :
         {size_t{0}, size_t{1}, size_t{2}, size_t{17}, size_t{100}, full.size(), full.size() + 1}) {
        // Exactly the capacity on the heap, so that a write past it is a sanitizer's error.
        std::unique_ptr<char[]> buffer(new char[capacity == 0 ? 1 : capacity]);
        // With a capacity of 0 not even the terminator may be written, so this byte has to
        // survive.
        buffer[0] = '#';
        CrashTextWriter out(buffer.get(), capacity);
        report.generateCrashText(crash.context, out);
        if (capacity == 0) {
            EXPECT_EQ(buffer[0], '#');
            continue;
        }
        // One byte goes to the terminator: a capacity of 1 keeps nothing, 17 keeps 16 characters,
        // full.size() loses the last one, and full.size() + 1 is the first to hold everything.
        size_t kept = capacity - 1 < full.size() ? capacity - 1 : full.size();
        EXPECT_EQ(out.length(), kept);
        // A text that fits exactly does not count as cut.
        EXPECT_EQ(out.truncated(), kept < full.size()) << capacity;
        EXPECT_EQ(std::strlen(buffer.get()), kept);
        EXPECT_EQ(std::string(buffer.get()), full.substr(0, kept));
    }
}

// The process's threads: the heap totals below are the whole process's, so they say something
// about this thread only while it is the only one.
size_t ProcessThreads() {
    // Stays 0 if the directory cannot be opened. The caller compares heap totals only for exactly
    // 1, so they are then skipped.
    size_t count = 0;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (const dirent* entry = readdir(tasks)) {
            // Leaves out the entries "." and ".."; the others are one per thread.
            count += entry->d_name[0] != '.' ? 1 : 0;
        }
        closedir(tasks);
    }
    return count;
}

TEST(LixBugReportTest, TheTextAndTheRegistersAllocateNothing) {
    FixedCrash crash;
    LixBugReport report = FixedReport();
    // The buffer, the report and its strings are allocated here, ahead of the first count, so that
    // only capture and rendering are measured.
    std::vector<char> buffer(64 * 1024);
    ucontext_t context;
    getcontext(&context);
#if !LIX_BUG_REPORT_TEST_ASAN
    // The word struct is needed because the function of the same name hides the type.
    struct mallinfo2 before = mallinfo2();
#endif
    // Read after the heap totals, as the last step before the measured calls.
    uint64_t allocations = testsupport::ThreadAllocationCount();
    LixBugReport::Registers registers;
    LixBugReport::CaptureRegisters(context, registers);
    crash.context.registers = &registers;
    CrashTextWriter out(buffer.data(), buffer.size());
    report.generateCrashText(crash.context, out);
    // Has to be checked before ProcessThreads runs, since opendir allocates on this same thread.
    EXPECT_EQ(testsupport::ThreadAllocationCount(), allocations);
#if !LIX_BUG_REPORT_TEST_ASAN
    // Threads left by earlier tests of this binary may allocate meanwhile; the thread's own count
    // above stands whatever they do.
    if (ProcessThreads() == 1) {
        struct mallinfo2 after = mallinfo2();
        // The first figure is the bytes in use in the ordinary heap, the second those in blocks
        // mapped separately, where large requests go.
        EXPECT_EQ(after.uordblks, before.uordblks);
        EXPECT_EQ(after.hblkhd, before.hblkhd);
    }
#endif
    // Without this a writer that produced nothing would pass as one that allocates nothing.
    EXPECT_GT(out.length(), 0u);
}

#if defined(__x86_64__)
TEST(LixBugReportTest, RegistersComeFromTheSignalContext) {
    // Starts zeroed, so registers not set below read as 0.
    ucontext_t context{};
    greg_t* g = context.uc_mcontext.gregs;
    g[REG_RAX] = 0x1111;
    g[REG_R15] = 0x2222;
    g[REG_RIP] = 0x3333;
    g[REG_EFL] = 0x246;
    // The kernel packs three 16-bit selectors into this one slot: cs in the lowest bits, then gs,
    // then fs. The value 0x0000002b00000033 thus splits into cs 0x33, gs 0 and fs 0x2b.
    g[REG_CSGSFS] = 0x0000002b00000033;
    g[REG_CR2] = 0x10;
    LixBugReport::Registers registers;
    LixBugReport::CaptureRegisters(context, registers);
    // Stops the test on a wrong count, because the table below reads up to index 23, the last of
    // 24.
    ASSERT_EQ(registers.count, 24u);
    EXPECT_STREQ(registers.flavor, "X86-64");
    const struct {
        uint32_t index;
        const char* name;
        uint64_t value;
    } expected[] = {
        {0, "rax", 0x1111}, {15, "r15", 0x2222}, {16, "rip", 0x3333}, {17, "rflags", 0x246},
        {18, "cs", 0x33},   {19, "fs", 0x2b},    {20, "gs", 0},       {23, "cr2", 0x10},
    };
    for (const auto& e : expected) {
        EXPECT_STREQ(registers.names[e.index], e.name);
        EXPECT_EQ(registers.values[e.index], e.value) << e.name;
    }
}
#endif

std::string ExecutablePath() {
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    // readlink adds no terminator and returns -1 on failure, so the length comes from its result
    // and a failure gives an empty string.
    return std::string(path, n > 0 ? static_cast<size_t>(n) : 0);
}

TEST(LixBugReportTest, TheImageSnapshotHoldsTheTestBinaryWithItsBuildId) {
    std::vector<LixBugReport::MachImageInfo> images;
    LixBugReport::CollectImages(images);
    ASSERT_FALSE(images.empty());
    // The executable must come first in the collected list; the checks below depend on that
    // position.
    const LixBugReport::MachImageInfo& self = images[0];
    std::string path = ExecutablePath();
    EXPECT_EQ(std::string(self.path), path);
    EXPECT_EQ(std::string(self.name()), path.substr(path.rfind('/') + 1));
    // This very function's code lies in the executable's segment.
    EXPECT_TRUE(self.contains(reinterpret_cast<uint64_t>(&ExecutablePath)));
#if defined(__x86_64__)
    EXPECT_STREQ(self.arch, "x86_64");
#endif

    LixBugReport::Facts facts;
    // Setting this path is what lets the report recognize the executable among the images and mark
    // it.
    std::strcpy(facts.executablePath, path.c_str());
    LixBugReport report;
    report.setFacts(facts);
    report.setImages(images);
    LixBugReport::CrashContext context;
    std::string text = CrashText(report, context);
    size_t line = text.find(" +" + std::string(self.name()) + " " + self.arch + " <");
    ASSERT_NE(line, std::string::npos) << text;
    // Takes 33 characters: two hex digits for each of the 16 bytes, and the closing bracket that
    // is checked and removed below.
    std::string uuid = text.substr(text.find('<', line) + 1, 33);
    EXPECT_EQ(uuid.size(), 33u);
    EXPECT_EQ(uuid.back(), '>');
    uuid.pop_back();
    EXPECT_EQ(uuid.find_first_not_of("0123456789abcdef"), std::string::npos) << uuid;
    // All zeros would mean that no build id was read from the binary.
    EXPECT_NE(uuid, std::string(32, '0'));
    // The two extra characters are the space before the path and the newline after it, so nothing
    // may follow the path on its line.
    EXPECT_EQ(text.compare(text.find('>', line) + 1, path.size() + 2, " " + path + "\n"), 0);
    // Exactly one image carries the marker.
    EXPECT_EQ(text.find(" +", line + 1), std::string::npos);
}

// The local zone in a POSIX form (its sign is west of Greenwich), put back afterwards.
class ScopedZone {
public:
    explicit ScopedZone(const char* zone) {
        if (const char* old = getenv("TZ")) {
            // Copied, because the pointer from getenv may no longer be valid after the setenv
            // below.
            mOld = old;
        }
        setenv("TZ", zone, 1);
        // Makes the C library take over the changed variable; not every time function rereads it
        // by itself.
        tzset();
    }
    ~ScopedZone() {
        if (mOld.empty()) {
            unsetenv("TZ");
        } else {
            setenv("TZ", mOld.c_str(), 1);
        }
        tzset();
    }

private:
    std::string mOld;
};

TEST(LixBugReportTest, TheFactsSnapshotTakesTheClientTheProcessTheHostAndTheZone) {
    testsupport::TempDir home;
    host::SetHomeOverride(home.Path());
    host::DeviceFacts device;
    device.model = "x86_64";
    device.systemName = "Linux";
    device.systemVersion = "6.1.0";
    host::SetDeviceFactsOverride(device);
    AnaModel& model = AnaModel::getDefualtAnaModel();
    // The default model is shared by the whole process, so its app id is kept here and set back
    // once the snapshots are taken.
    AnaModel::Text oldAppId = model.appId();
    model.setAppId(std::string("AK-snapshot"));

    LixBugReport::Facts facts;
    {
        // Needs to be alive while the snapshot is taken. The sign is reversed in this form: -5:45
        // is 5 * 60 + 45 = 345 minutes east.
        ScopedZone zone("XST-5:45");
        facts = LixBugReport::SnapshotFacts();
    }
    EXPECT_EQ(facts.zoneMinutesEast, 345);
    {
        ScopedZone zone("YST5:30");
        EXPECT_EQ(LixBugReport::SnapshotFacts().zoneMinutesEast, -330);
    }
    model.setAppId(oldAppId);
    host::ClearDeviceOverrides();
    host::SetHomeOverride("");

    // The model has its old id again by now, so this passes only if the snapshot kept the text it
    // read.
    EXPECT_STREQ(facts.appId.value, "AK-snapshot");
    EXPECT_EQ(facts.processId, static_cast<uint64_t>(getpid()));
    EXPECT_EQ(facts.parentProcessId, static_cast<uint64_t>(getppid()));
    // Only checked for being set, as the name depends on how the test binary was built and
    // started.
    EXPECT_TRUE(facts.processName.isSet());
    EXPECT_EQ(std::string(facts.executablePath), ExecutablePath());
    EXPECT_STREQ(facts.osName.value, "Linux");
    EXPECT_STREQ(facts.osVersion.value, "6.1.0");
    // The override gives no localized name, and the plain model is expected in its place.
    EXPECT_STREQ(facts.localizedModel.value, "x86_64");

    LixBugReport report;
    report.setFacts(facts);
    LixBugReport::CrashContext context;
    // This is 22:15:23.456 UTC. The snapshot's 345 minutes turn it into 04:00:23.456 on the next
    // day, although the zone itself was put back long before.
    context.timeMs = 1700000123456;
    std::string text = CrashText(report, context);
    EXPECT_NE(text.find("\nOS Version: Linux 6.1.0\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nDate/Time: 2023-11-15 04:00:23.456 +0545\n"), std::string::npos) << text;
}

// With symbols in process on, a library's frame names the loader's symbol for it (as the loader's
// own lookup would); the executable's frames and frames in no image keep their offsets, and so does
// every frame with it off.
TEST(LixBugReportTest, SymbolsInProcessNameTheFramesOfLibraries) {
    std::vector<LixBugReport::MachImageInfo> images;
    LixBugReport::CollectImages(images);
    LixBugReport report;
    report.setImages(images);
    // A place inside a function of the C library, and the symbol the loader names for it. The
    // library's own lookup gives the function's address there: the test's code, built for a fixed
    // address, takes the address of a stub of its own for a library function.
    void* const libc = dlopen("libc.so.6", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(libc, nullptr);
    void* const getpidInLibrary = dlsym(libc, "getpid");
    // Gives up only the reference taken above; the process still uses the library, so the address
    // stays valid.
    dlclose(libc);
    ASSERT_NE(getpidInLibrary, nullptr);
    // One byte past the start, as a lookup that accepts only exact symbol addresses would fail
    // here.
    const auto inLibrary = reinterpret_cast<uint64_t>(getpidInLibrary) + 1;
    Dl_info info{};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(inLibrary), &info), 0);
    ASSERT_NE(info.dli_sname, nullptr);
    const LixBugReport::MachImageInfo* library = report.imageFor(inLibrary);
    ASSERT_NE(library, nullptr);
    const auto inExecutable = reinterpret_cast<uint64_t>(&ExecutablePath);
    const uint64_t inNoImage = 0x10;

    const auto frame = [&report](uint64_t address) {
        char buffer[256];
        CrashTextWriter out(buffer, sizeof buffer);
        report.writeFrame(3, address, out);
        return std::string(out.data(), out.length());
    };
    // An offset is recognized by the plus sign between spaces, which a frame with a symbol name
    // lacks.
    const auto offsetForm = [](const std::string& line) { return line.find(" + ") != std::string::npos; };

    // The switch is static and applies to all reports, so it is set explicitly before the first
    // frame and turned off again at the end.
    LixBugReport::SetSymbolicateInProcess(false);
    EXPECT_TRUE(offsetForm(frame(inLibrary))) << frame(inLibrary);

    LixBugReport::SetSymbolicateInProcess(true);
    const std::string named = frame(inLibrary);
    // "%-2d %-30s %#010llx %s"
    char address[32];
    std::snprintf(address, sizeof address, "%#010llx", static_cast<unsigned long long>(inLibrary));
    char expectedStart[128];
    // Repeats the index 3 passed to writeFrame above; what follows this start has to be the bare
    // symbol name, since it is handed to dlsym as it is.
    std::snprintf(expectedStart, sizeof expectedStart, "%-2d %-30s %s ", 3, library->name(), address);
    EXPECT_EQ(named.rfind(expectedStart, 0), 0u) << named;
    const std::string symbol = named.substr(std::strlen(expectedStart));
    // The loader may name another alias of the same function.
    EXPECT_EQ(dlsym(RTLD_DEFAULT, symbol.c_str()) != nullptr
                  ? reinterpret_cast<uint64_t>(dlsym(RTLD_DEFAULT, symbol.c_str()))
                  : 0,
              reinterpret_cast<uint64_t>(info.dli_saddr))
        << named << " / " << info.dli_sname;
    EXPECT_TRUE(offsetForm(frame(inExecutable))) << frame(inExecutable);
    EXPECT_TRUE(offsetForm(frame(inNoImage))) << frame(inNoImage);

    // A name longer than the 99 characters the frame takes is cut, never overrun.
    char small[8];
    // Filled with a nonzero character, so that strlen finds an end only if the call wrote one.
    std::memset(small, 'x', sizeof small);
    LixBugReport::Symbolicate(*library, inLibrary, small, 4);
    // A size of 4 leaves room for three characters and the terminator, so getpid would become
    // "get".
    EXPECT_EQ(std::strlen(small), std::min<size_t>(3, symbol.size()));
    LixBugReport::SetSymbolicateInProcess(false);
}

} // namespace LixBugReportTestCases
