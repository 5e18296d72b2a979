#include "QuellDecodeException.h"

#include <cstdarg>
#include <cstdio>

namespace analyticsvmr {

namespace {

constexpr size_t kMessageRoom = 64;
constexpr size_t kSizeMessageRoom = 128;

} // namespace

void QuellDecodeException::throwError(const char* format, ...) {
    char message[kMessageRoom];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof(message), format, args);
    va_end(args);
    throw QuellDecodeException(message);
}

void QuellDecodeException::throwSizeError(const char* format, ...) {
    char message[kSizeMessageRoom];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof(message), format, args);
    va_end(args);
    throw QuellDecodeException(message);
}

} // namespace analyticsvmr
