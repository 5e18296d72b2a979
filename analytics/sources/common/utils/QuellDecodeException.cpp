/*
 * Formats printf-style messages into a bounded buffer and throws them as QuellDecodeException.
 * Both throwers share Format and differ in the room they give it.
 */
#include "QuellDecodeException.h"

#include <cstdarg>
#include <cstdio>

namespace analyticsvmr {

namespace {

constexpr size_t kMessageRoom = 64;
constexpr size_t kSizeMessageRoom = 128;

// The message cut to room - 1 characters.
std::string Format(size_t room, const char* format, va_list args) {
    // The array has the larger of the two rooms, so room must not exceed kSizeMessageRoom;
    // vsnprintf counts the closing zero in it.
    char message[kSizeMessageRoom];
    std::vsnprintf(message, room, format, args);
    return message;
}

} // namespace

void QuellDecodeException::throwError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string message = Format(kMessageRoom, format, args);
    va_end(args);
    throw QuellDecodeException(message);
}

void QuellDecodeException::throwSizeError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string message = Format(kSizeMessageRoom, format, args);
    va_end(args);
    throw QuellDecodeException(message);
}

} // namespace analyticsvmr
