#pragma once

#include <cstdint>
#include <optional>
#include <vector>

/// A compressor for package buffers: data in, data out; nullopt when it fails.
class AnaZip {
public:
    virtual ~AnaZip() = default;
    virtual std::optional<std::vector<uint8_t>> zip(const std::vector<uint8_t>& data) const = 0;
    virtual std::optional<std::vector<uint8_t>> unzip(const std::vector<uint8_t>& data) const = 0;
};
