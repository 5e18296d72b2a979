#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "QuellStructBase.h"

namespace analyticsvmr {
class QuellInputStream;
class QuellOutputStream;
} // namespace analyticsvmr

namespace common {

/// The package of every answer (server to client): the result, the answer's type number, its
/// buffer and how the buffer is coded (tag 4 cipher: -1 none, 1 DES; tag 5 compression: -1 none,
/// 2 gzip), the gateway address and the server's clock.
struct ResponsePackage : analyticsvmr::QuellStructBase {
    static constexpr const char* kClassName = "common.ResponsePackage";

    int8_t result = 0;
    int32_t cmd = 0;
    std::vector<uint8_t> sBuffer;
    std::string gateWayIp;
    int8_t encryType = 0;
    int8_t zipType = 0;
    int64_t serverTime = 0; // milliseconds since 1970

    void writeTo(analyticsvmr::QuellOutputStream& out) const;
    /// Tags 0 to 3 required.
    void readFrom(analyticsvmr::QuellInputStream& in);
};

} // namespace common
