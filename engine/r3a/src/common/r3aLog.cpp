#include "r3aLog.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <unistd.h>

#include "HostLog.h"

namespace {

std::mutex gSinkMutex;
r3a::LogSink gSink = nullptr;
void* gSinkUser = nullptr;

void Emit(const char* format, va_list args) {
    char buffer[512];
    vsnprintf(buffer, sizeof(buffer), format, args);
    // One line per call: a trailing newline in the message is dropped and one is added.
    size_t len = strlen(buffer);
    while (len > 0 && (buffer[len - 1] == '\n' || buffer[len - 1] == '\r')) {
        buffer[--len] = '\0';
    }
    {
        std::lock_guard<std::mutex> lock(gSinkMutex);
        if (gSink != nullptr) {
            gSink(buffer, gSinkUser);
            return;
        }
    }
    char line[514];
    memcpy(line, buffer, len);
    line[len] = '\n';
    // One write so that lines from several threads never interleave.
    ssize_t ignored = write(STDERR_FILENO, line, len + 1);
    (void)ignored;
}

void EmitHostLine(const char* line) {
    r3aLog("%s", line);
}

// The host layer lies below the engine and cannot call it; its lines join this log from the start.
[[maybe_unused]] const bool gHostLinesJoined = (host::SetLogLineSink(&EmitHostLine), true);

} // namespace

extern "C" void r3aLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Emit(format, args);
    va_end(args);
}

extern "C" void r3aDebug(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Emit(format, args);
    va_end(args);
}

namespace r3a {

void LogSetSink(LogSink sink, void* user) {
    std::lock_guard<std::mutex> lock(gSinkMutex);
    gSink = sink;
    gSinkUser = user;
}

} // namespace r3a

namespace r3a {

std::string LoggedName(std::string_view name) {
    constexpr size_t kMaxShown = 256;
    std::string shown;
    shown.reserve(std::min(name.size(), kMaxShown) + 8);
    for (size_t i = 0; i < name.size() && i < kMaxShown; ++i) {
        const auto byte = static_cast<unsigned char>(name[i]);
        if (byte < 0x20 || byte == 0x7F || byte == '\\') {
            static const char kHex[] = "0123456789ABCDEF";
            shown += byte == '\\' ? std::string("\\\\") : std::string{'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]};
        } else {
            shown += static_cast<char>(byte);
        }
    }
    if (name.size() > kMaxShown) {
        shown += "...";
    }
    return shown;
}

} // namespace r3a
