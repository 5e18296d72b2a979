#pragma once

#include <cstdint>

/// One server address: host name, port and connect time-out.
struct NPHostInfo {
    static constexpr uint32_t kHostSize = 256;

    char host[kHostSize] = {};
    int32_t port = 0;
    int32_t timeout = 0;
};
