// Feeds arbitrary bytes to the crash capturer's pending-file reader. Reading gives a report or a
// refusal, never reads past the bytes; a report read formats as text without a trailing line
// feed, with at most the frames the reader allows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "KelvraCrashCapturer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    KelvraCrashCapturer::Report report;
    if (!KelvraCrashCapturer::parseCrashReport(text, report)) {
        return 0;
    }
    if (report.frames.size() > KelvraCrashCapturer::kMaxFrames || report.signalNumber < 1 ||
        report.time < 0) {
        abort();
    }
    const std::string formatted = KelvraCrashCapturer::formatCrashReport(report);
    if (formatted.empty() || formatted.back() == '\n' || formatted.rfind("Crash report\n", 0) != 0) {
        abort();
    }
    return 0;
}
