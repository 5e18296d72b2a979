#pragma once

#include <cstdint>
#include <string>

/// A failure of the analytics client, told through an error out-location; AnaErrorPopulator
/// makes them.
struct AnaError {
    std::string domain;
    int32_t code = 0;
    std::string description;
};

/// The codes of the client's own domain. Numbers are kept as the servers and stored logs know them.
namespace AnaErrorCode {
constexpr int32_t kRestoreFailed = 2;    // a stored record cannot be deciphered or decoded
constexpr int32_t kStoreNotOpen = 3;     // the store is not open or fails to open; no type list
constexpr int32_t kStatementFailed = 4;  // an SQL statement fails; enciphering a record fails
constexpr int32_t kInvalidArgument = 5;  // bad argument, unregistered type, no cipher or path
constexpr int32_t kUnwrapFailed = 7;     // a response package cannot be unwrapped
constexpr int32_t kNothingToUpload = 8;  // nothing to upload, or a request cannot be built
constexpr int32_t kNoNetwork = 11;       // the transport finds no network
constexpr int32_t kNoResponse = 13;      // no connection could be made, or the answer is empty
constexpr int32_t kNoServerAddress = 15; // the request has no address to go to
} // namespace AnaErrorCode
