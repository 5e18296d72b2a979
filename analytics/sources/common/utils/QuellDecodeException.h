#pragma once

#include <cstddef>
#include <string>

#include "QuellException.h"

namespace analyticsvmr {

/// The one error the codec throws, for malformed input and for the writer's string-size limit.
class QuellDecodeException : public QuellException {
public:
    explicit QuellDecodeException(const std::string& message) : QuellException(message) {}

    /// Throws a printf-style message cut to 63 characters, the room peers allow for it.
    [[noreturn]] static void throwError(const char* format, ...) __attribute__((format(printf, 1, 2)));
    /// The same for the size errors, whose messages may run to 127 characters.
    [[noreturn]] static void throwSizeError(const char* format, ...) __attribute__((format(printf, 1, 2)));
};

} // namespace analyticsvmr
