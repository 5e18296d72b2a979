#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// The smaller analytics client's crash-report capturer. Enabled, it hangs a reporter off the
/// process's crash dispatcher; a crash then leaves one pending report in the capturer's folder
/// (written into a file opened beforehand and renamed into place, so only a finished report is
/// ever pending), which the next start loads, parses, formats as text and purges.
///
/// The pending file is text, one "key value" line each:
///   kelvra-crash 1
///   time <seconds since 1970>
///   signal <number>
///   code <si_code>
///   address 0x<fault address, hex>
///   pc 0x<instruction pointer, hex>       (when the machine context gives one)
///   version <application version>
///   exception <type name>                (an uncaught exception only)
///   reason <what()>                      (an uncaught exception only)
///   frame 0x<return address, hex>        (innermost first, at most kMaxFrames)
///   end
/// Values never hold control characters. A file without its first or its last line is no report.
class KelvraCrashCapturer {
public:
    static constexpr size_t kMaxFrames = 64;
    static constexpr size_t kMaxValue = 1024;
    /// A pending file larger than this is not read.
    static constexpr size_t kMaxReportBytes = 64 * 1024;
    static constexpr const char* kPendingName = "crash.pending";
    static constexpr const char* kPartialName = "crash.partial";

    /// One crash as read back from a pending file.
    struct Report {
        int64_t time = 0;
        int32_t signalNumber = 0;
        int32_t code = 0;
        uint64_t address = 0;
        uint64_t pc = 0;
        bool hasPc = false;
        std::string version;
        std::string exceptionType;
        std::string reason;
        std::vector<uint64_t> frames;
    };

    /// The capturer over the current home's "Library/Kelvra" folder.
    static KelvraCrashCapturer sharedInstance();

    /// A capturer whose files live in folder (tests; the shared one uses the home's).
    explicit KelvraCrashCapturer(std::string folder);

    /// Whether a report from an earlier run waits.
    bool hasPendingCrashReport() const;
    /// Reads the waiting report's bytes; false with a reason when there is none or it cannot be
    /// read (a link, not a regular file, too large).
    bool loadPendingCrashReport(std::string& data, std::string& error) const;
    /// Removes the waiting report; true when none is left.
    bool purgePendingCrashReport() const;

    /// Registers the reporter with the crash dispatcher and opens the file a crash will fill.
    /// Only one capturer of the process is enabled at a time; enabling again is a no-op.
    bool enableCrashReporter(std::string& error);
    bool isCrashReporterEnabled() const;
    /// Unregisters the reporter and removes the unused file (tests).
    static void disableForTesting();

    /// Reads a pending file's text; false when it is not a complete report.
    static bool parseCrashReport(const std::string& data, Report& out);
    /// The report as crash-log text, its lines separated by line feeds (no trailing one).
    static std::string formatCrashReport(const Report& report);

    const std::string& folder() const { return mFolder; }

private:
    std::string mFolder;
};
