#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

/// One binary image that appears in a crashed stack: its short name, build uuid and architecture.
class CrashBinInfo {
public:
    CrashBinInfo() = default;
    CrashBinInfo(std::string processName, std::string processArch, std::string processUUID)
        : processName(std::move(processName)), processUUID(std::move(processUUID)),
          processArch(std::move(processArch)) {}

    std::string processName;
    std::string processUUID;
    std::string processArch;
};

/// The facts of one crash, from the moment it is caught until its record is stored. The process
/// keeps one (expData) for the crash being handled; the record store path reads any instance, so
/// that a crash read back at the next start goes through the same steps. An absent text is nullopt.
class CrashReportData {
public:
    using Text = std::optional<std::string>;

    /// The process's instance, made on first use and never released.
    static CrashReportData& expData();

    /// Appends the text (or "nil" when absent) to the crash log, then a line break when newLine.
    void appendLogString(const Text& text, bool newLine = true);
    /// The executable image's short name, architecture and build uuid.
    void setAppInfo(const std::string& name, const std::string& arch, const std::string& binUuid);
    /// One more image of the crashed stack.
    void addCrashBinInfo(const std::string& name, const std::string& arch, const std::string& binUuid);
    /// Forgets the texts, images and the exception; the time and the numbers stay.
    void clear();

    /// Crash time in milliseconds since 1970.
    int64_t time = 0;
    /// The exception's type, or the signal's name.
    Text type;
    /// The exception's reason, or the signal code's name.
    Text error;
    /// The fault address as text.
    Text address;
    /// The stack text of the exception or of the crashed thread.
    Text errorStack;
    /// The crashed thread's index as decimal text.
    Text thread;
    // Device state at the crash, as the capture read it; taken into the record only when
    // runStateCaptured says it was read. Byte counts; -1 for a count that could not be read.
    float cpu = 0.0f;
    int32_t battery = 0;
    float freeMem = 0.0f;
    float freeStoreage = 0.0f;
    float freesdcard = 0.0f;
    /// Whether the numbers above are the device's state at the crash. A record built later (at the
    /// next start) must not take the state of the device at that later time instead.
    bool runStateCaptured = false;
    Text IMEI;
    Text crashPath;
    Text backPath;
    // The executable image.
    Text processName;
    Text processUUID;
    Text processArch;
    /// Other images of the crashed stack; nullopt when none were named.
    std::optional<std::vector<CrashBinInfo>> crashBinInfos;
    /// Short image names of the crashed stack's frames; nullopt when unknown.
    std::optional<std::vector<std::string>> crashStackShortNames;
    /// The uncaught exception; empty for a plain signal.
    std::exception_ptr exp;
    /// The frames' offsets in their images, decimal, run together: the stack's fingerprint.
    Text addresses;
    /// The crash text.
    Text crashlog;
};
