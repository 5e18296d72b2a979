#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testpeers {

struct AnalyticsPeerRequest;

/// A file sent with a crash.
struct AnalyticsPeerCrashAttachment {
    int64_t type = 0;
    std::string fileName;
    std::string data;
};

/// A binary image named with a crash.
struct AnalyticsPeerCrashImage {
    std::string processName;
    std::string cpuArchVersion;
    std::string processUUID;
};

/// One crash as the analytics server reads it from a crash upload (command 206).
struct AnalyticsPeerCrash {
    std::string exceptionType;
    std::string excepitonAddress;
    std::string hash;
    int64_t cashTime = 0;
    std::vector<AnalyticsPeerCrashAttachment> attachments;
    std::string threadName;
    std::string callStack;
    std::string causedBy;
    std::string symbol; // the device identity
    float battery = 0.0f;
    float cpu = 0.0f;
    int64_t freeMem = 0;
    int64_t freeStorage = 0;
    int64_t freeSDCard = 0;
    std::string contactAll;
    std::string contactTel;
    std::string contactQua;
    std::string contactEmail;
    std::string contactComment;
    std::string contactOther;
    std::string reserved;
    std::vector<AnalyticsPeerCrashImage> images;
    int64_t count = 0;
    std::string memo;
    std::string appArch;
    std::string appName;
    std::string appUUID;
    std::string crashType;

    /// The data of the first attachment of that name; null when there is none.
    const std::string* Attachment(const std::string& name) const;
};

/// The body of a crash upload: list<crash struct> at tag 0, bare. A crash has the type (tag 0),
/// the time (3) and the attachment list (4) as required fields and the rest optional: address 1,
/// hash 2, thread 5, stack 6, cause 7, device identity struct 8, device state struct 9 (every field
/// required), contact struct 10 (tags 0 to 4 required), reserved 11, image list 12, count 13, memo
/// 14 and, with two-byte heads, architecture 15, name 16, UUID 17 and crash kind 18. An attachment
/// needs its type (int8, tag 0) and data (bytes, tag 2); its name (tag 1) is optional. Throws
/// std::runtime_error on anything else.
std::vector<AnalyticsPeerCrash> DecodeAnalyticsPeerCrashes(const std::string& buffer);
/// The crashes a request carries: the buffer of command 206; none for other requests. Throws
/// std::runtime_error when it does not read.
std::optional<std::vector<AnalyticsPeerCrash>>
AnalyticsPeerUploadCrashes(const AnalyticsPeerRequest& request);
/// One line's worth, one piece per crash:
/// ", crash SIGSEGV count 0 attachments crash.log (crash.log: Hardware Model: x86_64)".
std::string AnalyticsPeerCrashText(const std::vector<AnalyticsPeerCrash>& crashes);

} // namespace testpeers
