#pragma once

#include "AnaEncrypt.h"

/// A cipher that leaves data as it is, whatever the key. The factory never hands it out: every
/// package of this client is enciphered with DES.
class SAXAnaEncryptUtil : public AnaEncrypt {
public:
    std::optional<std::vector<uint8_t>> encrypt(const std::vector<uint8_t>& data,
                                                const std::string& key) const override;
    std::optional<std::vector<uint8_t>> decrypt(const std::vector<uint8_t>& data,
                                                const std::string& key) const override;
};
