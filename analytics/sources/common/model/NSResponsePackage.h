#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "AnaObject.h"

namespace common {
struct ResponsePackage;
}

/// The client's model of an answer: the package's values and the answer object that the class
/// registered for its type number read from the buffer.
class NSResponsePackage {
public:
    /// From a package whose buffer is already deciphered and decompressed. Type 0, or a type
    /// nobody registered (logged), gives no answer object. The answer object may throw.
    static std::shared_ptr<NSResponsePackage> initWithPOVAModel(const common::ResponsePackage* package);

    int8_t result = 0;
    int32_t cmd = 0;
    std::shared_ptr<AnaObject> sBuffer;
    std::string gateWayIp;
    int8_t encryType = 0;
    int8_t zipType = 0;
    int64_t serverTime = 0;
};
