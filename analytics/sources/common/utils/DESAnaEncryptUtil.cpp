/*
 * Adapts the DES functions of AnaEncryptUtil to the AnaEncrypt interface, passing data and key on
 * unchanged and handing back whatever result they give.
 */
#include "DESAnaEncryptUtil.h"

#include "AnaEncryptUtil.h"

std::optional<std::vector<uint8_t>> DESAnaEncryptUtil::encrypt(const std::vector<uint8_t>& data,
                                                               const std::string& key) const {
    return AnaEncryptUtil::enCryptDES(data, key);
}

std::optional<std::vector<uint8_t>> DESAnaEncryptUtil::decrypt(const std::vector<uint8_t>& data,
                                                               const std::string& key) const {
    return AnaEncryptUtil::deCryptDES(data, key);
}
