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

/// The package of every request (client to server): who asks, the command and its buffer, and how
/// the buffer is coded (tag 9 cipher: 1 DES; tag 10 compression: 2 gzip).
struct RequestPackage : analyticsvmr::QuellStructBase {
    static constexpr const char* kClassName = "common.RequestPackage";

    int8_t platformId = 0;
    std::string productId;
    std::string productVersion;
    std::string sdkId;
    std::string sdkVersion;
    int32_t cmd = 0;
    std::vector<uint8_t> sBuffer;
    std::string hardwareOs;
    std::string qua;
    int8_t encryType = 0;
    int8_t zipType = 0;
    std::string appVerBuild;
    std::string reserved;
    std::string bundleId;

    /// Every field, in tag order.
    void writeTo(analyticsvmr::QuellOutputStream& out) const;
    /// Every field optional.
    void readFrom(analyticsvmr::QuellInputStream& in);
};

} // namespace common
