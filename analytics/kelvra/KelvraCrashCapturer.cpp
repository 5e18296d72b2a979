#include "KelvraCrashCapturer.h"

#include <atomic>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "HostBundleInfo.h"
#include "HostCrashSignals.h"
#include "HostPaths.h"

namespace {

constexpr size_t kMaxPath = 1024;
constexpr const char* kMagicLine = "kelvra-crash 1";

// What the reporter touches in the failing process: filled before the file descriptor is
// published, never changed while it is.
std::atomic<int> gFd{-1};
char gPartialPath[kMaxPath];
char gPendingPath[kMaxPath];
char gVersion[KelvraCrashCapturer::kMaxValue];
void* gFrames[KelvraCrashCapturer::kMaxFrames];

static_assert(std::atomic<int>::is_always_lock_free, "the report file is claimed from a signal handler");

// Enabling and disabling (never in the failing process).
std::mutex gEnableMutex;
host::CrashReporterId gReporterId = host::kNoCrashReporter;
std::string gEnabledFolder;

// ---- Async-signal-safe writing ----------------------------------------------------------------

void WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
}

void WriteText(int fd, const char* text) {
    WriteAll(fd, text, strlen(text));
}

void WriteDecimal(int fd, int64_t value) {
    char digits[24];
    size_t pos = sizeof(digits);
    const bool negative = value < 0;
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    do {
        digits[--pos] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative) {
        digits[--pos] = '-';
    }
    WriteAll(fd, digits + pos, sizeof(digits) - pos);
}

void WriteHex(int fd, uint64_t value) {
    char digits[18];
    size_t pos = sizeof(digits);
    do {
        digits[--pos] = "0123456789abcdef"[value & 0xf];
        value >>= 4;
    } while (value != 0);
    digits[--pos] = 'x';
    digits[--pos] = '0';
    WriteAll(fd, digits + pos, sizeof(digits) - pos);
}

// A value on one line: control characters become spaces, the text is cut at kMaxValue bytes.
void WriteValue(int fd, const char* text) {
    char buffer[KelvraCrashCapturer::kMaxValue];
    size_t used = 0;
    for (size_t i = 0; text[i] != '\0' && used < sizeof(buffer); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        buffer[used++] = (c < 0x20 || c == 0x7f) ? ' ' : static_cast<char>(c);
    }
    WriteAll(fd, buffer, used);
}

void WriteLine(int fd, const char* key, const char* value) {
    WriteText(fd, key);
    WriteText(fd, " ");
    WriteValue(fd, value);
    WriteText(fd, "\n");
}

void WriteHexLine(int fd, const char* key, uint64_t value) {
    WriteText(fd, key);
    WriteText(fd, " ");
    WriteHex(fd, value);
    WriteText(fd, "\n");
}

void WriteDecimalLine(int fd, const char* key, int64_t value) {
    WriteText(fd, key);
    WriteText(fd, " ");
    WriteDecimal(fd, value);
    WriteText(fd, "\n");
}

bool ContextPc(const ucontext_t* context, uint64_t& pc) {
    if (context == nullptr) {
        return false;
    }
#if defined(__x86_64__)
    pc = static_cast<uint64_t>(context->uc_mcontext.gregs[REG_RIP]);
    return true;
#elif defined(__aarch64__)
    pc = static_cast<uint64_t>(context->uc_mcontext.pc);
    return true;
#else
    return false;
#endif
}

// Runs inside the crash dispatcher's signal handler: write(2) into the file opened at enable,
// then rename(2) it into place. One report per process.
void KelvraCrashReporter(const host::CrashEvent& event) {
    const int fd = gFd.exchange(-1);
    if (fd < 0) {
        return;
    }
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    WriteText(fd, kMagicLine);
    WriteText(fd, "\n");
    WriteDecimalLine(fd, "time", static_cast<int64_t>(now.tv_sec));
    WriteDecimalLine(fd, "signal", event.signalNumber);
    WriteDecimalLine(fd, "code", event.info != nullptr ? event.info->si_code : 0);
    WriteHexLine(
        fd, "address",
        event.info != nullptr ? static_cast<uint64_t>(reinterpret_cast<uintptr_t>(event.info->si_addr)) : 0);
    uint64_t pc = 0;
    if (ContextPc(event.context, pc)) {
        WriteHexLine(fd, "pc", pc);
    }
    WriteLine(fd, "version", gVersion);
    size_t frameCount = 0;
    void* const* frames = gFrames;
    if (event.exception != nullptr) {
        WriteLine(fd, "exception", event.exception->typeName);
        if (event.exception->reason[0] != '\0') {
            WriteLine(fd, "reason", event.exception->reason);
        }
        frames = event.exception->frames;
        frameCount = event.exception->frameCount;
    } else {
        // The dispatcher has loaded the unwinder at its install, so this does not reach dlopen.
        const int n = backtrace(gFrames, static_cast<int>(KelvraCrashCapturer::kMaxFrames));
        frameCount = n > 0 ? static_cast<size_t>(n) : 0;
    }
    if (frameCount > KelvraCrashCapturer::kMaxFrames) {
        frameCount = KelvraCrashCapturer::kMaxFrames;
    }
    for (size_t i = 0; i < frameCount; ++i) {
        WriteHexLine(fd, "frame", static_cast<uint64_t>(reinterpret_cast<uintptr_t>(frames[i])));
    }
    WriteText(fd, "end\n");
    fsync(fd);
    close(fd);
    rename(gPartialPath, gPendingPath);
}

// ---- Reading ----------------------------------------------------------------------------------

std::optional<uint64_t> ParseUnsigned(const std::string& text, uint64_t max) {
    if (text.empty() || text.size() > 20) {
        return std::nullopt;
    }
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        const uint64_t digit = static_cast<uint64_t>(c - '0');
        if (value > (max - digit) / 10) {
            return std::nullopt;
        }
        value = value * 10 + digit;
    }
    return value;
}

std::optional<int64_t> ParseSigned(const std::string& text, int64_t min, int64_t max) {
    const bool negative = !text.empty() && text[0] == '-';
    const std::optional<uint64_t> magnitude =
        ParseUnsigned(negative ? text.substr(1) : text,
                      negative ? 0 - static_cast<uint64_t>(min) : static_cast<uint64_t>(max));
    if (!magnitude) {
        return std::nullopt;
    }
    return negative ? static_cast<int64_t>(0 - *magnitude) : static_cast<int64_t>(*magnitude);
}

std::optional<uint64_t> ParseHex(const std::string& text) {
    if (text.size() < 3 || text.size() > 18 || text[0] != '0' || text[1] != 'x') {
        return std::nullopt;
    }
    uint64_t value = 0;
    for (size_t i = 2; i < text.size(); ++i) {
        const char c = text[i];
        int digit = -1;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        }
        if (digit < 0) {
            return std::nullopt;
        }
        value = (value << 4) | static_cast<uint64_t>(digit);
    }
    return value;
}

std::string BundleVersion() {
    for (const char* key : {"CFBundleShortVersionString", "CFBundleVersion"}) {
        const std::optional<std::string> value = host::BundleInfoString(key);
        if (value && !value->empty()) {
            return *value;
        }
    }
    return "unknown";
}

std::string PathIn(const std::string& folder, const char* name) {
    return folder + "/" + name;
}

} // namespace

KelvraCrashCapturer KelvraCrashCapturer::sharedInstance() {
    return KelvraCrashCapturer(host::HomeDirectory() + "/Library/Kelvra");
}

KelvraCrashCapturer::KelvraCrashCapturer(std::string folder) : mFolder(std::move(folder)) {}

bool KelvraCrashCapturer::hasPendingCrashReport() const {
    // Whatever sits at the name counts: one that cannot be read is purged after the failed load.
    struct stat st {};
    return lstat(PathIn(mFolder, kPendingName).c_str(), &st) == 0;
}

bool KelvraCrashCapturer::loadPendingCrashReport(std::string& data, std::string& error) const {
    std::string why;
    const int fd = host::OpenRegularFile(PathIn(mFolder, kPendingName), O_RDONLY, false, &why);
    if (fd < 0) {
        error = errno == ENOENT ? std::string("no pending crash report") : why;
        return false;
    }
    const bool read = host::ReadBoundedFile(fd, kMaxReportBytes, data);
    close(fd);
    if (!read) {
        error = "unreadable or larger than " + std::to_string(kMaxReportBytes) + " bytes";
        data.clear();
        return false;
    }
    return true;
}

bool KelvraCrashCapturer::purgePendingCrashReport() const {
    return unlink(PathIn(mFolder, kPendingName).c_str()) == 0 || errno == ENOENT;
}

bool KelvraCrashCapturer::enableCrashReporter(std::string& error) {
    std::lock_guard<std::mutex> lock(gEnableMutex);
    if (gReporterId != host::kNoCrashReporter) {
        if (gEnabledFolder == mFolder) {
            return true;
        }
        error = "another crash capturer is enabled";
        return false;
    }
    const std::optional<std::string> folder =
        host::OwnPrivateFolder(mFolder, "Kelvra crash folder", "crash capture");
    if (!folder) {
        error = "no private folder at " + mFolder;
        return false;
    }
    const std::string partial = PathIn(*folder, kPartialName);
    const std::string pending = PathIn(*folder, kPendingName);
    if (pending.size() >= kMaxPath || partial.size() >= kMaxPath) {
        error = "crash folder path too long";
        return false;
    }
    // Made anew: a link or anything else at the name is removed, never written through.
    const int fd = host::CreateFreshFile(partial, 0600);
    if (fd < 0) {
        error = std::string("cannot create ") + partial + ": " + strerror(errno);
        return false;
    }
    memcpy(gPartialPath, partial.c_str(), partial.size() + 1);
    memcpy(gPendingPath, pending.c_str(), pending.size() + 1);
    const std::string version = BundleVersion();
    const size_t versionSize = std::min(version.size(), sizeof(gVersion) - 1);
    memcpy(gVersion, version.data(), versionSize);
    gVersion[versionSize] = '\0';
    gFd.store(fd);
    gReporterId = host::RegisterCrashReporter(KelvraCrashReporter);
    if (gReporterId == host::kNoCrashReporter) {
        close(gFd.exchange(-1));
        unlink(partial.c_str());
        error = "no free crash reporter slot";
        return false;
    }
    gEnabledFolder = mFolder;
    return true;
}

bool KelvraCrashCapturer::isCrashReporterEnabled() const {
    std::lock_guard<std::mutex> lock(gEnableMutex);
    return gReporterId != host::kNoCrashReporter && gEnabledFolder == mFolder;
}

void KelvraCrashCapturer::disableForTesting() {
    std::lock_guard<std::mutex> lock(gEnableMutex);
    if (gReporterId == host::kNoCrashReporter) {
        return;
    }
    host::UnregisterCrashReporter(gReporterId);
    gReporterId = host::kNoCrashReporter;
    const int fd = gFd.exchange(-1);
    if (fd >= 0) {
        close(fd);
        unlink(gPartialPath);
    }
    gEnabledFolder.clear();
}

bool KelvraCrashCapturer::parseCrashReport(const std::string& data, Report& out) {
    out = Report();
    if (data.size() > kMaxReportBytes) {
        return false;
    }
    bool first = true;
    bool ended = false;
    bool haveTime = false;
    bool haveSignal = false;
    uint32_t seen = 0; // one bit per single-valued key
    size_t start = 0;
    while (start < data.size()) {
        const size_t newline = data.find('\n', start);
        if (newline == std::string::npos) {
            return false; // a report always ends with a line feed
        }
        const std::string line = data.substr(start, newline - start);
        start = newline + 1;
        if (ended) {
            return false; // nothing after the end line
        }
        for (char c : line) {
            const unsigned char u = static_cast<unsigned char>(c);
            if (u < 0x20 || u == 0x7f) {
                return false;
            }
        }
        if (first) {
            if (line != kMagicLine) {
                return false;
            }
            first = false;
            continue;
        }
        if (line == "end") {
            ended = true;
            continue;
        }
        const size_t space = line.find(' ');
        if (space == std::string::npos) {
            return false;
        }
        const std::string key = line.substr(0, space);
        const std::string value = line.substr(space + 1);
        if (value.size() > kMaxValue) {
            return false;
        }
        static const char* const kSingle[] = {"time", "signal",  "code",      "address",
                                              "pc",   "version", "exception", "reason"};
        for (size_t i = 0; i < std::size(kSingle); ++i) {
            if (key == kSingle[i]) {
                if (seen & (1u << i)) {
                    return false;
                }
                seen |= 1u << i;
            }
        }
        if (key == "time") {
            const std::optional<uint64_t> time = ParseUnsigned(value, INT64_MAX);
            if (!time) {
                return false;
            }
            out.time = static_cast<int64_t>(*time);
            haveTime = true;
        } else if (key == "signal") {
            const std::optional<uint64_t> number = ParseUnsigned(value, 1023);
            if (!number || *number < 1) {
                return false;
            }
            out.signalNumber = static_cast<int32_t>(*number);
            haveSignal = true;
        } else if (key == "code") {
            const std::optional<int64_t> code = ParseSigned(value, INT32_MIN, INT32_MAX);
            if (!code) {
                return false;
            }
            out.code = static_cast<int32_t>(*code);
        } else if (key == "address" || key == "pc" || key == "frame") {
            const std::optional<uint64_t> address = ParseHex(value);
            if (!address) {
                return false;
            }
            if (key == "address") {
                out.address = *address;
            } else if (key == "pc") {
                out.pc = *address;
                out.hasPc = true;
            } else {
                if (out.frames.size() >= kMaxFrames) {
                    return false;
                }
                out.frames.push_back(*address);
            }
        } else if (key == "version") {
            out.version = value;
        } else if (key == "exception") {
            out.exceptionType = value;
        } else if (key == "reason") {
            out.reason = value;
        }
        // Other keys belong to later writers and are skipped.
    }
    return ended && haveTime && haveSignal;
}

std::string KelvraCrashCapturer::formatCrashReport(const Report& report) {
    std::string text = "Crash report\n";
    char line[128];
    const time_t seconds = static_cast<time_t>(report.time);
    tm utc{};
    if (gmtime_r(&seconds, &utc) != nullptr) {
        strftime(line, sizeof(line), "Date: %Y-%m-%d %H:%M:%S UTC\n", &utc);
        text += line;
    }
    text +=
        "Application version: " + (report.version.empty() ? std::string("unknown") : report.version) + "\n";
    snprintf(line, sizeof(line), "Signal: %d (%s), code %d\n", report.signalNumber,
             host::CrashSignalName(report.signalNumber), report.code);
    text += line;
    snprintf(line, sizeof(line), "Fault address: 0x%016" PRIx64 "\n", report.address);
    text += line;
    if (report.hasPc) {
        snprintf(line, sizeof(line), "Instruction: 0x%016" PRIx64 "\n", report.pc);
        text += line;
    }
    if (!report.exceptionType.empty()) {
        text += "Exception: " + report.exceptionType + "\n";
    }
    if (!report.reason.empty()) {
        text += "Reason: " + report.reason + "\n";
    }
    text += "Frames:";
    for (size_t i = 0; i < report.frames.size(); ++i) {
        snprintf(line, sizeof(line), "\n%-3zu 0x%016" PRIx64, i, report.frames[i]);
        text += line;
    }
    return text;
}
