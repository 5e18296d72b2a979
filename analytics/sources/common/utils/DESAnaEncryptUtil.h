#pragma once

#include "AnaEncrypt.h"

/// DES-CBC with PKCS#7 padding, the key's first 8 bytes doubling as the initialisation vector.
class DESAnaEncryptUtil : public AnaEncrypt {
public:
    std::optional<std::vector<uint8_t>> encrypt(const std::vector<uint8_t>& data,
                                                const std::string& key) const override;
    std::optional<std::vector<uint8_t>> decrypt(const std::vector<uint8_t>& data,
                                                const std::string& key) const override;
};
