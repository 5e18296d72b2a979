/*
 * Copies the input in both directions, so the result always holds a value, even for empty data,
 * and decrypt undoes encrypt.
 */
#include "SAXAnaEncryptUtil.h"

std::optional<std::vector<uint8_t>> SAXAnaEncryptUtil::encrypt(const std::vector<uint8_t>& data,
                                                               const std::string& /*key*/) const {
    return data;
}

std::optional<std::vector<uint8_t>> SAXAnaEncryptUtil::decrypt(const std::vector<uint8_t>& data,
                                                               const std::string& /*key*/) const {
    return data;
}
