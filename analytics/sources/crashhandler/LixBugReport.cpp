/*
 * Writes the text of a crash report and manages the capture behind it. Init prepares the capture,
 * collects the loaded images, opens the pending file for crashcapture, enables a reporter and
 * follows app and network changes that refresh the facts. A crash event then passes through
 * CaptureReporter to crashcapture, while generateCrashText builds the report from a context plus
 * the facts_ and images_ gathered beforehand. takePendingCrashes offers the pending entries to a
 * callback and rewrites the file without those dealt with. mutex_ guards the install state and is
 * not recursive, so methods that lock it must be called before it is taken.
 */
#include "LixBugReport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "AnaBundleUtil.h"
#include "AnaDeviceUtil.h"
#include "AnaModel.h"
#include "AnaNetworkUtil.h"
#include "CrashCapture.h"
#include "HostAppNotifications.h"
#include "HostCrashSignals.h"
#include "HostNetwork.h"
#include "HostPaths.h"
#include "r3aLog.h"

namespace {

// The name is a string literal, so MapSigName can hand out the pointer itself and it stays valid
// without the caller's buffer.
struct SignalName {
    int signal;
    const char* name;
};

// Linux's numbering, which differs from other systems' for several of these.
const SignalName kSignalNames[] = {
    {SIGHUP, "SIGHUP"},   {SIGINT, "SIGINT"},       {SIGQUIT, "SIGQUIT"}, {SIGILL, "SIGILL"},
    {SIGTRAP, "SIGTRAP"}, {SIGABRT, "SIGABRT"},     {SIGBUS, "SIGBUS"},   {SIGFPE, "SIGFPE"},
    {SIGKILL, "SIGKILL"}, {SIGUSR1, "SIGUSR1"},     {SIGSEGV, "SIGSEGV"}, {SIGUSR2, "SIGUSR2"},
    {SIGPIPE, "SIGPIPE"}, {SIGALRM, "SIGALRM"},     {SIGTERM, "SIGTERM"}, {SIGSTKFLT, "SIGSTKFLT"},
    {SIGCHLD, "SIGCHLD"}, {SIGCONT, "SIGCONT"},     {SIGSTOP, "SIGSTOP"}, {SIGTSTP, "SIGTSTP"},
    {SIGTTIN, "SIGTTIN"}, {SIGTTOU, "SIGTTOU"},     {SIGURG, "SIGURG"},   {SIGXCPU, "SIGXCPU"},
    {SIGXFSZ, "SIGXFSZ"}, {SIGVTALRM, "SIGVTALRM"}, {SIGPROF, "SIGPROF"}, {SIGWINCH, "SIGWINCH"},
    {SIGIO, "SIGIO"},     {SIGPWR, "SIGPWR"},       {SIGSYS, "SIGSYS"},
};

// The key is the pair of numbers, because codes repeat between signals: ILL_ILLOPC, FPE_INTDIV and
// SEGV_MAPERR are all 1.
struct CodeName {
    int signal;
    int code;
    const char* name;
};

// Codes that name a fault. Code 0 and the negative ones say who sent the signal (0 a kill(), -6 a
// tgkill() such as abort()'s) and are written in decimal.
const CodeName kCodeNames[] = {
    {SIGILL, ILL_ILLOPC, "ILL_ILLOPC"},    {SIGILL, ILL_ILLOPN, "ILL_ILLOPN"},
    {SIGILL, ILL_ILLADR, "ILL_ILLADR"},    {SIGILL, ILL_ILLTRP, "ILL_ILLTRP"},
    {SIGILL, ILL_PRVOPC, "ILL_PRVOPC"},    {SIGILL, ILL_PRVREG, "ILL_PRVREG"},
    {SIGILL, ILL_COPROC, "ILL_COPROC"},    {SIGILL, ILL_BADSTK, "ILL_BADSTK"},
    {SIGFPE, FPE_INTDIV, "FPE_INTDIV"},    {SIGFPE, FPE_INTOVF, "FPE_INTOVF"},
    {SIGFPE, FPE_FLTDIV, "FPE_FLTDIV"},    {SIGFPE, FPE_FLTOVF, "FPE_FLTOVF"},
    {SIGFPE, FPE_FLTUND, "FPE_FLTUND"},    {SIGFPE, FPE_FLTRES, "FPE_FLTRES"},
    {SIGFPE, FPE_FLTINV, "FPE_FLTINV"},    {SIGFPE, FPE_FLTSUB, "FPE_FLTSUB"},
    {SIGSEGV, SEGV_MAPERR, "SEGV_MAPERR"}, {SIGSEGV, SEGV_ACCERR, "SEGV_ACCERR"},
    {SIGBUS, BUS_ADRALN, "BUS_ADRALN"},    {SIGBUS, BUS_ADRERR, "BUS_ADRERR"},
    {SIGBUS, BUS_OBJERR, "BUS_OBJERR"},    {SIGTRAP, TRAP_BRKPT, "TRAP_BRKPT"},
    {SIGTRAP, TRAP_TRACE, "TRAP_TRACE"},
};

// Days since 1970-01-01 to a civil date (proleptic Gregorian), for any day count.
void CivilFromDays(int64_t days, int64_t& year, int& month, int& day) {
    // Moves day 0 to 0000-03-01. With years starting in March the leap day comes last, so month
    // lengths follow one fixed pattern. For 1970-01-01, days is 0 and becomes 719468, which is era
    // 4 and day 135080 of it.
    days += 719468;
    // An era is 400 years or 146097 days. The subtraction makes the division round down for
    // negative counts: -1 gives era -1, where plain division would give 0 and a negative dayOfEra.
    int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    int64_t dayOfEra = days - era * 146097;
    // Takes out the leap days before dividing by 365, which gives 0 to 399. Day 135080 becomes
    // (135080 - 92 + 3 - 0) / 365 = 369.
    int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Five months from March on have 153 days, which this inverts to a month counted from March as
    // 0. Day 306 of the year gives 10, which is January, and the next line gives day 1.
    int64_t shifted = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * shifted + 2) / 5 + 1);
    month = static_cast<int>(shifted < 10 ? shifted + 3 : shifted - 9);
    // January and February close the March-based year, so they belong to the next civil year: 369
    // + 4 * 400 + 1 = 1970.
    year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

// Calendar fields of a time already moved into its zone. Unlike struct tm, month counts from 1 and
// year is the full year.
struct LocalTime {
    int64_t year;
    int month;
    int day;
    int hour;
    int minute;
    int second;
    int millisecond;
};

// Adds the zone's offset first and then splits the sum as if it were UTC. The offset comes from
// the caller, so the system's zone data is not consulted and the result depends on the arguments
// alone.
LocalTime ToLocal(int64_t timeMs, int32_t zoneMinutesEast) {
    int64_t ms = timeMs + static_cast<int64_t>(zoneMinutesEast) * 60000;
    // Floor division, so that times before 1970 land on the right day.
    int64_t days = ms >= 0 ? ms / 86400000 : -((-ms + 86400000 - 1) / 86400000);
    // As days was rounded down, this is always 0 to 86399999 and the fields below cannot be
    // negative. -1 ms gives day -1 and 86399999, which is 1969-12-31 23:59:59.999.
    int64_t msOfDay = ms - days * 86400000;
    LocalTime t{};
    CivilFromDays(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(msOfDay / 3600000);
    t.minute = static_cast<int>(msOfDay / 60000 % 60);
    t.second = static_cast<int>(msOfDay / 1000 % 60);
    t.millisecond = static_cast<int>(msOfDay % 1000);
    return t;
}

void WriteTwo(int value, CrashTextWriter& out) {
    out.appendDecimalPadded(value, 2, true, false);
}

// The part WriteDateTime and WriteDate share, such as "2024-01-05 03:07:09". The year is not
// padded.
void WriteCivil(const LocalTime& t, CrashTextWriter& out) {
    out.appendDecimal(t.year);
    out.appendChar('-');
    WriteTwo(t.month, out);
    out.appendChar('-');
    WriteTwo(t.day, out);
    out.appendChar(' ');
    WriteTwo(t.hour, out);
    out.appendChar(':');
    WriteTwo(t.minute, out);
    out.appendChar(':');
    WriteTwo(t.second, out);
}

// A label and its value as one line; an unset value is written as "nil".
void LabelLine(const char* label, const LixBugReport::Text& value, CrashTextWriter& out) {
    out.append(label);
    out.line(value.get());
}

void LabelLineIfSet(const char* label, const LixBugReport::Text& value, CrashTextWriter& out) {
    if (value.isSet()) {
        LabelLine(label, value, out);
    }
}

// "%@ [%lu]" of a process after its label, then the end.
void ProcessLine(const char* label, const LixBugReport::Text& name, uint64_t id, const char* end,
                 CrashTextWriter& out) {
    out.append(label);
    out.append(name.get());
    out.append(" [");
    out.appendUnsigned(id);
    // The closing bracket is part of end, since only the opening one is written here; a caller
    // that passes "]" alone gets a plain line.
    out.line(end);
}

// The unit brings its own leading blank, as in " ms", because nothing is written between the
// number and it.
void NumberLine(const char* label, int64_t value, const char* unit, CrashTextWriter& out) {
    out.append(label);
    out.appendDecimal(value);
    out.line(unit);
}

} // namespace

// Copies the path and notes where its last component starts, in one pass. For "/usr/lib/libc.so"
// nameOffset moves to 1, 5 and finally 9; without a slash it stays 0. Null gives an empty path,
// and a path longer than kPathCapacity - 1 bytes is cut, with nameOffset after the last slash that
// was copied.
void LixBugReport::MachImageInfo::setPath(const char* text) {
    size_t n = 0;
    nameOffset = 0;
    for (; text != nullptr && text[n] != '\0' && n + 1 < kPathCapacity; ++n) {
        path[n] = text[n];
        if (text[n] == '/') {
            nameOffset = n + 1;
        }
    }
    path[n] = '\0';
}

// Null and "" both store an empty string. Longer text is cut to kCapacity - 1 bytes, which leaves
// room for the terminator.
void LixBugReport::Text::set(const char* text) {
    size_t n = 0;
    for (; text != nullptr && text[n] != '\0' && n + 1 < kCapacity; ++n) {
        value[n] = text[n];
    }
    value[n] = '\0';
}

// The buffer needs at least 32 bytes and must outlive both results, which may point into it.
// Signal 11 with code 1 gives "SIGSEGV" and "SEGV_MAPERR"; signal 6 with code -6 gives "SIGABRT"
// and the decimal text "-6".
void LixBugReport::MapSigName(int signal, int code, char* buffer, const char** signalName,
                              const char** codeName) {
    // Both decimal texts first, at the buffer's start and 15 bytes on; a table entry replaces them.
    CrashTextWriter signalText(buffer, 15);
    // An int takes at most 11 characters, so neither part of the buffer cuts its number.
    signalText.appendDecimal(signal);
    CrashTextWriter codeText(buffer + 15, 17);
    codeText.appendDecimal(code);
    *signalName = buffer;
    *codeName = buffer + 15;
    for (const SignalName& entry : kSignalNames) {
        if (entry.signal == signal) {
            *signalName = entry.name;
            break;
        }
    }
    for (const CodeName& entry : kCodeNames) {
        if (entry.signal == signal && entry.code == code) {
            *codeName = entry.name;
            break;
        }
    }
}

// Time 0 at 480 minutes east is written as "1970-01-01 08:00:00.000 +0800". The zone is that of
// the caller, not of the stored time, which is UTC.
void LixBugReport::WriteDateTime(int64_t timeMs, int32_t zoneMinutesEast, CrashTextWriter& out) {
    LocalTime t = ToLocal(timeMs, zoneMinutesEast);
    WriteCivil(t, out);
    out.appendChar('.');
    out.appendDecimalPadded(t.millisecond, 3, true, false);
    out.appendChar(' ');
    // Hours and minutes as one number: UTC+8 is +0800, UTC-5:30 is -0530.
    int32_t magnitude = zoneMinutesEast < 0 ? -zoneMinutesEast : zoneMinutesEast;
    int32_t zone = magnitude / 60 * 100 + magnitude % 60;
    out.appendSignedZeroPadded(zoneMinutesEast < 0 ? -zone : zone, 5);
}

void LixBugReport::WriteDate(int64_t timeMs, int32_t zoneMinutesEast, CrashTextWriter& out) {
    // The fraction is simply not written: whole seconds, rounded down also before 1970.
    WriteCivil(ToLocal(timeMs, zoneMinutesEast), out);
}

// Returns null for an address in no image. The search does not stop at a match, so the last one
// wins if ranges overlap. The pointer leads into images_ and holds only as long as that vector is
// unchanged.
const LixBugReport::MachImageInfo* LixBugReport::imageFor(uint64_t address) const {
    const MachImageInfo* found = nullptr;
    for (const MachImageInfo& image : images_) {
        if (image.contains(address)) {
            found = &image;
        }
    }
    return found;
}

// Writes one frame without a line end, which the callers add. Address 0x5012a4 in an image loaded
// at 0x500000 ends as "0x005012a4 0x00500000 + 4772".
void LixBugReport::writeFrame(uint32_t number, uint64_t address, CrashTextWriter& out) const {
    // "%-2d %-30s %#010llx %#010llx + %lu": number, image, address, image start, offset in it.
    const MachImageInfo* image = imageFor(address);
    // An address outside every image serves as its own base, so the line still has its usual form
    // and ends in " + 0".
    uint64_t base = image != nullptr ? image->loadAddress : address;
    out.appendDecimalPadded(number, 2, false, true);
    out.appendChar(' ');
    out.appendLeftAligned(image != nullptr ? image->name() : "<unknown-name>", 30);
    out.appendChar(' ');
    out.appendHexZeroPadded(address, 10);
    out.appendChar(' ');
    // Libraries by their symbols; the executable's own frames keep their offsets, which its
    // symbols of the build resolve.
    if (image != nullptr && SymbolicateInProcess() && !images_.empty() &&
        std::strncmp(image->name(), images_[0].name(), 8) != 0) {
        char symbol[100] = {};
        Symbolicate(*image, address, symbol, sizeof symbol);
        // A symbol text that starts with "<redacted>" tells the reader nothing, so the frame falls
        // through to image start and offset, from which it can still be resolved later.
        if (std::strncmp(symbol, "<redacted>", 10) != 0) {
            out.append(symbol);
            return;
        }
    }
    out.appendHexZeroPadded(base, 10);
    out.append(" + ");
    out.appendUnsigned(address - base);
}

void LixBugReport::writeFacts(const CrashContext& context, CrashTextWriter& out) const {
    // One reference serves the whole block, so that its lines come from the same copy; setFacts
    // fills the other copy before it switches.
    const Facts& f = facts();
    LabelLine("Hardware Model: ", f.hardwareModel, out);
    LabelLine("Hardware Localized Model: ", f.localizedModel, out);
    ProcessLine("Process: ", f.processName, f.processId, "]", out);
    out.append("Path: ");
    out.line(f.executablePath);
    LabelLine("Identifier: ", f.bundleId, out);
    LabelLine("Version:", f.appVersion, out);
#if defined(__aarch64__)
    out.line("Code Type: ARM-64 (Native)");
#else
    out.line("Code Type: X86-64 (Native)");
#endif
    // The text's own line end and the line's leave an empty line.
    ProcessLine("Parent Process: ", f.parentProcessName, f.parentProcessId, "]\n", out);
    out.append("Date/Time: ");
    WriteDateTime(context.timeMs, f.zoneMinutesEast, out);
    out.newline();
    out.append("OS Version: ");
    out.append(f.osName.get());
    out.appendChar(' ');
    out.line(f.osVersion.get());
    LabelLine("Device Name: ", f.deviceName, out);

    const struct {
        const char* label;
        int64_t time;
    } dates[] = {
        {"\nSDK start time: ", f.startTime},
        {"SDK enter background time: ", f.backGroundTime},
        {"SDK resume time: ", f.resumeTime},
        {"SDK serverInit time: ", f.serverInitTime},
    };
    // A time of 0 or less counts as not set and drops its line. The empty line before this group
    // belongs to the first label, so it goes too when startTime is not set.
    for (const auto& date : dates) {
        if (date.time > 0) {
            out.append(date.label);
            WriteDate(date.time, f.zoneMinutesEast, out);
            out.newline();
        }
    }
    if (f.serverTimeDelta > 0) {
        NumberLine("SDK server time delta: ", f.serverTimeDelta, " s", out);
    }
    if (f.appUseTime > 0) {
        NumberLine("App background time : ", f.appUseTime, " ms", out);
    }
    if (f.appAvaTime > 0) {
        NumberLine("App forground time : ", f.appAvaTime, " ms", out);
    }
    // Counts from the start time when no record time is set: a crash at 5000 with a start at 2000
    // gives "3000 ms". The line is written in either case.
    NumberLine("last record time delta : ",
               context.timeMs - (f.lastRecordTime > 0 ? f.lastRecordTime : f.startTime), " ms", out);
    LabelLineIfSet("QEL Unique Identifier: ", f.appVerbuild, out);
    LabelLineIfSet("QEL SDK Identifier: ", f.sdkId, out);
    LabelLineIfSet("QEL SDK Version: ", f.sdkVersion, out);
    LabelLineIfSet("QEL Registed Uin : ", f.qua, out);
    LabelLineIfSet("QEL GUID: ", f.guid, out);
    LabelLineIfSet("QEL OPEN UUID: ", f.openUdid, out);
    LabelLineIfSet("Network Type: ", f.apn, out);
    LabelLine("QEL APP KEY: ", f.appId, out);
}

// Lists the same addresses twice, first by path and offset, then through writeFrame. In the first
// list an address outside every image is written as the bracketed address alone.
void LixBugReport::printNSExceptionStack(const CrashContext& context, CrashTextWriter& out) const {
    // The raw stack as the runtime would list it: image and offset, then the address.
    out.line("\nLast Exception Backtrace :");
    for (uint32_t i = 0; i < context.exceptionAddressCount; ++i) {
        uint64_t address = context.exceptionAddresses[i];
        const MachImageInfo* image = imageFor(address);
        // The line end comes before each entry but the first, so the newline after the loop closes
        // the last entry.
        if (i > 0) {
            out.newline();
        }
        if (image != nullptr) {
            out.append(image->path);
            out.append("(+");
            out.appendHexBlankPadded(address - image->loadAddress, 0);
            out.append(") ");
        }
        out.appendChar('[');
        out.appendPointer(address);
        out.appendChar(']');
    }
    out.newline();
    // The same stack rebuilt in the frame form of the thread stacks.
    out.line("\nLast Exception Backtrace Original:");
    for (uint32_t i = 0; i < context.exceptionAddressCount; ++i) {
        writeFrame(i, context.exceptionAddresses[i], out);
        out.newline();
    }
    out.newline();
}

void LixBugReport::printThreadStacks(const CrashContext& context, CrashTextWriter& out) const {
    out.append("Crashed Thread: ");
    out.appendDecimal(context.crashedThread);
    out.newline();
    for (uint32_t t = 0; t < context.threadCount; ++t) {
        out.append("\nThread ");
        out.appendUnsigned(t);
        // The cast allows the comparison with a signed index. A negative crashedThread marks no
        // thread here and also skips the register block below.
        out.line(static_cast<int32_t>(t) == context.crashedThread ? " Crashed:" : ":");
        const Thread& thread = context.threads[t];
        for (uint32_t i = 0; i < thread.frameCount; ++i) {
            writeFrame(i, thread.frames[i], out);
            out.newline();
        }
    }
    if (context.registers != nullptr && context.crashedThread >= 0) {
        PrintThreadContextAndRgState(static_cast<uint32_t>(context.crashedThread), *context.registers, out);
    }
}

void LixBugReport::PrintThreadContextAndRgState(uint32_t threadIndex, const Registers& registers,
                                                CrashTextWriter& out) {
    out.append("\nThread ");
    out.appendUnsigned(threadIndex);
    out.append(" crashed with ");
    out.append(registers.flavor);
    out.line(" Thread State:");
    // Four a line, each name right-aligned in six columns: "   rax: 0x...    rbx: 0x...".
    for (uint32_t i = 0; i < registers.count; ++i) {
        int length = 0;
        while (registers.names[i][length] != '\0') {
            ++length;
        }
        if (i % 4 != 0) {
            out.appendChar(' ');
        }
        for (int pad = length; pad < 6; ++pad) {
            out.appendChar(' ');
        }
        out.append(registers.names[i]);
        out.append(": ");
        // 18 columns hold "0x" and 16 digits, the full 64 bits. A register of zero becomes 18
        // zeros without the prefix, so the columns still line up.
        out.appendHexZeroPadded(registers.values[i], 18);
        // The second condition ends a last row that is not full: with 17 registers the fifth row
        // holds one and is closed at i = 16.
        if (i % 4 == 3 || i + 1 == registers.count) {
            out.newline();
        }
    }
    // An empty line closes the register block.
    out.newline();
}

void LixBugReport::printImages(CrashTextWriter& out) const {
    out.line("Binary Images:");
    for (const MachImageInfo& image : images_) {
        // "%#10llx - %#10llx %s%s %s <%s> %s"
        out.appendHexBlankPadded(image.loadAddress, 10);
        out.append(" - ");
        // The end address is inclusive: 0x500000 with size 0x1000 ends at 0x500fff.
        out.appendHexBlankPadded(image.loadAddress + image.size - 1, 10);
        out.appendChar(' ');
        bool executable = true;
        // Compares up to and including the terminating zero, so a mere prefix does not count:
        // "/bin/app" against "/bin/app2" differs at the zero. The loop ends at the first
        // difference or at the end of image.path, so it reads past neither string.
        for (size_t i = 0; executable; ++i) {
            executable = image.path[i] == facts().executablePath[i];
            if (image.path[i] == '\0') {
                break;
            }
        }
        out.appendChar(executable ? '+' : ' ');
        out.append(image.name());
        out.appendChar(' ');
        out.append(image.arch);
        out.append(" <");
        out.appendHexBytes(image.uuid, sizeof image.uuid);
        out.append("> ");
        out.line(image.path);
    }
}

// Fixes the order of the report's sections between its two marks. Only a context with an
// exceptionType gets the exception's header and backtrace; the other sections are written for
// every crash.
void LixBugReport::generateCrashText(const CrashContext& context, CrashTextWriter& out) const {
    out.line(kStartMark);
    bool exception = context.exceptionType != nullptr;
    if (exception) {
        out.append("Objective-C exception:\nobjc_exception_name:");
        out.line(context.exceptionType);
        out.append("objc_exception_reason:");
        out.line(context.exceptionReason);
    }
    writeFacts(context, out);
    if (exception) {
        printNSExceptionStack(context, out);
    }
    // Holds the two decimal texts of MapSigName, 15 and 17 bytes, and has to live until both names
    // are written below.
    char names[32];
    const char* signalName = nullptr;
    const char* codeName = nullptr;
    MapSigName(context.signal, context.code, names, &signalName, &codeName);
    out.append("\nException Code: ");
    out.append(signalName);
    out.appendChar(',');
    out.line(codeName);
    out.append("Exception Addr: ");
    out.appendPointer(context.faultAddress);
    out.newline();
    printThreadStacks(context, out);
    printImages(out);
    out.line(kEndMark);
}

// Allocated and not freed, so it stays usable while other static objects are destroyed at process
// exit.
LixBugReport& g_bugreport = *new LixBugReport();

namespace {

// Receives only the event and no instance, so what the capture needs, such as the descriptor and
// the device state, has to be handed to crashcapture before a crash.
void CaptureReporter(const host::CrashEvent& event) {
    crashcapture::Report(event);
}

// The pending file opened to append, owner-only: a link at the path is refused, never followed,
// and anything but a regular file of ours is not written to.
int OpenPendingFile(const std::string& path) {
    // O_NONBLOCK keeps the open from hanging on a FIFO that has no reader, and O_APPEND puts each
    // write at the current end of the file.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0) {
        return -1;
    }
    struct stat st {};
    // The checks use the open descriptor rather than the path, so they apply to the very file that
    // will be written. A file of ours with another mode is set to 0600, and refused if that fails.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() ||
        ((st.st_mode & 0777) != 0600 && fchmod(fd, 0600) != 0)) {
        close(fd);
        // Set after close, which may change errno itself.
        errno = EPERM;
        return -1;
    }
    int flags = fcntl(fd, F_GETFL);
    // Non-blocking mode served only the open; later writes use the descriptor in blocking mode.
    fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

} // namespace

// Copies the images and the current facts only. Descriptor, reporter and observers stay with the
// original, so the copy is not installed and its destructor does not close the original's file.
LixBugReport::LixBugReport(const LixBugReport& other) : images_(other.images_) {
    facts_[0] = other.facts();
}

LixBugReport::~LixBugReport() {
    // Only an instance that was never installed gets here: g_bugreport is never destroyed.
    stopFollowingChanges();
    if (pendingFd_ >= 0) {
        close(pendingFd_);
    }
}

// Fills the copy not in use and switches the index only once it is complete, so a reader that
// takes no lock does not pick up half-written facts. With index 0, copy 1 is written and then
// published. The mutex keeps two writers from filling the same copy.
void LixBugReport::setFacts(const Facts& facts) {
    std::lock_guard<std::mutex> lock(mutex_);
    int next = 1 - factsIndex_.load();
    facts_[next] = facts;
    factsIndex_.store(next);
}

// Must run without mutex_ held, because setFacts takes it. Processor use and battery level are
// read here, ahead of time, and kept by crashcapture.
void LixBugReport::refreshFacts() {
    setFacts(SnapshotFacts());
    crashcapture::SetDeviceState(AnaDeviceUtil::getCpuUsage(), AnaDeviceUtil::getBatteryLevel());
}

void LixBugReport::refreshWhileInstalled() {
    if (installed()) {
        refreshFacts();
    }
}

// Drops earlier observers first, so that a repeated Init does not refresh twice per change. The
// callbacks capture this, which is why the destructor has to remove them.
void LixBugReport::followChanges() {
    stopFollowingChanges();
    // The engine takes its background and resume times on the same notifications; the observers
    // run in the order they were added, and the engine adds its own when it is enabled, before any
    // module installs the capture.
    using host::AppNotification;
    for (AppNotification name : {AppNotification::kDidBecomeActive, AppNotification::kWillResignActive,
                                 AppNotification::kDidEnterBackground}) {
        appObservers_.push_back(host::AddAppObserver(name, [this] { refreshWhileInstalled(); }));
    }
    networkObserver_ = host::AddNetworkObserver([this](int32_t) {
        // The network type the crash text names is the model's: it follows the change first.
        AnaModel::getDefualtAnaModel().setApn(AnaNetworkUtil::getAPN());
        refreshWhileInstalled();
    });
}

// Also runs when nothing is followed: the list is then empty, and RemoveNetworkObserver is called
// with 0 and has to accept it.
void LixBugReport::stopFollowingChanges() {
    for (uint64_t id : appObservers_) {
        host::RemoveAppObserver(id);
    }
    appObservers_.clear();
    host::RemoveNetworkObserver(networkObserver_);
    networkObserver_ = 0;
}

// The file that is open wins over the override, and the override over the default in the document
// directory. That way readers look at the file the capture writes to. Takes mutex_, so callers ask
// for the path before they lock.
std::string LixBugReport::pendingPath() const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!pendingPathOpen_.empty()) {
        return pendingPathOpen_;
    }
    if (!pendingPathOverride_.empty()) {
        return pendingPathOverride_;
    }
    return PendingCrashPath(AnaBundleUtil::getBundleUserDoucmentPath());
}

// Refused with false while installed. An empty path removes the override and brings the default
// back.
bool LixBugReport::setPendingPath(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (installCount_.load() > 0) {
        return false;
    }
    pendingPathOverride_ = path;
    if (pendingFd_ >= 0 && pendingPathOpen_ != path) {
        if (this == &g_bugreport) {
            // Told before the close: the system may give the same number to another file, and a
            // crash would then be written into that one.
            crashcapture::SetPendingFd(-1);
        }
        close(pendingFd_);
        pendingFd_ = -1;
        // Otherwise pendingPath would go on returning the old file's path and the next Init would
        // open that.
        pendingPathOpen_.clear();
    }
    return true;
}

// Returns how often the capture is now installed, or 0 on failure. Each step checks its own state,
// so a call after a failure repeats only what is still missing. The path and the facts come before
// the lock because both calls take mutex_ themselves.
int LixBugReport::Init() {
    std::string path = pendingPath();
    refreshFacts();
    std::lock_guard<std::mutex> lock(mutex_);
    if (!prepared_) {
        if (!crashcapture::Prepare()) {
            r3aLog("ERROR: crash capture: no memory or no free real-time signal for it");
            return 0;
        }
        // Runs once per instance, guarded by prepared_. writeFrame compares names with the first
        // entry, which it takes for the executable.
        CollectImages(images_);
        prepared_ = true;
    }
    if (pendingFd_ < 0) {
        pendingFd_ = OpenPendingFile(path);
        if (pendingFd_ < 0) {
            r3aLog("ERROR: crash capture: cannot open its pending file");
            return 0;
        }
        pendingPathOpen_ = path;
        crashcapture::SetPendingFd(pendingFd_);
    }
    // The slot is kept after Dealloc, so a later Init only enables it again and does not use up
    // another one.
    if (reporterId_ < 0) {
        reporterId_ = host::RegisterCrashReporter(CaptureReporter, false);
        if (reporterId_ < 0) {
            r3aLog("ERROR: crash capture: no free reporter slot at the crash dispatcher");
            return 0;
        }
    }
    host::SetCrashReporterEnabled(reporterId_, true);
    followChanges();
    return installCount_.fetch_add(1) + 1;
}

// One call undoes any number of Init calls, as the count goes straight to 0. Reporter slot, open
// descriptor and images are kept for the next Init.
void LixBugReport::Dealloc() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (reporterId_ >= 0) {
        host::SetCrashReporterEnabled(reporterId_, false);
    }
    stopFollowingChanges();
    installCount_.store(0);
}

// The callback gets all entries and returns how many, counted from the front, it has dealt with.
// It runs with mutex_ held, so it must not call methods of this object that lock it. The result is
// the number removed from the file, and 0 whenever the file was left alone, could not be read or
// could not be rewritten.
size_t LixBugReport::takePendingCrashes(const std::function<size_t(const std::vector<PendingCrash>&)>& take) {
    const std::string path = pendingPath();
    std::lock_guard<std::mutex> lock(mutex_);
    int fd = host::OpenRegularFile(path, O_RDONLY, false);
    if (fd < 0) {
        return 0;
    }
    std::string bytes;
    const bool read = host::ReadBoundedFile(fd, kMaxPendingFileBytes, bytes);
    std::vector<PendingCrash> entries;
    size_t taken = 0;
    size_t keepFrom = 0;
    std::string kept;
    if (read) {
        entries = ReadPendingCrashes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        // Limits the callback's answer to the number of entries, as it is used as an index next.
        // With three entries and an answer of 2, the text from entries[2].offset on is kept.
        taken = entries.empty() ? 0 : std::min(take(entries), entries.size());
        // Bytes before the first entry kept are garbage or entries dealt with.
        keepFrom = taken < entries.size() ? entries[taken].offset : bytes.size();
        if (keepFrom > 0) {
            // Copied out before the second read, which reuses bytes. That read goes on from where
            // the first one stopped.
            kept = bytes.substr(keepFrom);
            // What a crash of this process appended after the read stays as well.
            if (!host::ReadBoundedFile(fd, kMaxPendingFileBytes, bytes)) {
                bytes.clear();
            }
            kept += bytes;
        }
    } else {
        r3aLog("ERROR: pending crash file too large or unreadable: emptied");
    }
    close(fd);
    // Nothing dealt with: the file stays as it is. Garbage alone goes.
    if (read && (keepFrom == 0 || (taken == 0 && !entries.empty()))) {
        return 0;
    }
    std::string why;
    if (!host::WritePrivateFile(path, kept, "analytics-crash", &why)) {
        // The entries stay; a later start finds their crashes stored and does not store them again.
        r3aLog("ERROR: pending crash file not rewritten: %s", why.c_str());
        return 0;
    }
    // The capture's descriptor still names the file renamed away.
    if (pendingFd_ >= 0 && pendingPathOpen_ == path) {
        // The new descriptor is opened and handed over before the old one is closed, so the
        // capture does not hold a closed number in between. If the open fails, the old descriptor
        // stays in use.
        const int reopened = OpenPendingFile(path);
        if (reopened >= 0) {
            if (this == &g_bugreport) {
                crashcapture::SetPendingFd(reopened);
            }
            close(pendingFd_);
            pendingFd_ = reopened;
        }
    }
    return taken;
}

// C entry point for the shared instance. The result of Init is dropped, so a failure shows only in
// the log.
extern "C" void InitBugReport() {
    g_bugreport.Init();
}

extern "C" void uninstallBugReport() {
    g_bugreport.Dealloc();
}
