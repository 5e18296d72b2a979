#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// A cipher for package buffers: data and key text in, data out; nullopt when it fails.
class AnaEncrypt {
public:
    virtual ~AnaEncrypt() = default;
    virtual std::optional<std::vector<uint8_t>> encrypt(const std::vector<uint8_t>& data,
                                                        const std::string& key) const = 0;
    virtual std::optional<std::vector<uint8_t>> decrypt(const std::vector<uint8_t>& data,
                                                        const std::string& key) const = 0;
};
