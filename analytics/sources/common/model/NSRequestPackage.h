#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "AnaObject.h"

namespace common {
struct RequestPackage;
}

/// The client's model of a request package. Empty texts stand for unset ones.
class NSRequestPackage {
public:
    /// A model with platformId 2 and these values; the rest unset or 0.
    static std::shared_ptr<NSRequestPackage> initWithData(const std::string& productId,
                                                          const std::string& prodVersion,
                                                          const std::string& sdkId, const std::string& sdkVer,
                                                          int32_t cmd, std::shared_ptr<AnaObject> sBuffer);

    /// Fills the wire struct; tag 6 holds what the buffer object writes when it can write itself,
    /// else stays empty. The buffer object may throw.
    void createPOVAModel(common::RequestPackage* package) const;

    int8_t platformId = 0;
    std::string productId;
    std::string productVersion;
    std::string sdkId;
    std::string sdkVersion;
    int32_t cmd = 0;
    std::shared_ptr<AnaObject> sBuffer;
    std::string hardwareOs;
    std::string qua;
    int8_t encryType = 0;
    int8_t zipType = 0;
    std::string appVerBuild;
    std::string reserved;
    std::string bundleId;
};
