#pragma once

#include <stdexcept>
#include <string>

namespace analyticsvmr {

/// Base of the codec's errors; callers that only care that a decode failed catch this (or
/// std::runtime_error) around the whole operation.
class QuellException : public std::runtime_error {
public:
    explicit QuellException(const std::string& message) : std::runtime_error(message) {}
};

} // namespace analyticsvmr
