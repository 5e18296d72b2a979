#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class AnaEncrypt;

/// Cipher and digest helpers of the analytics client.
class AnaEncryptUtil {
public:
    /// Cipher number 1 (DES) is the only one: the shared DES object; any other number logs and
    /// gives null. The object lives for the process.
    static const AnaEncrypt* getEncrypt(int32_t type);

    /// DES-CBC, PKCS#7 padding, key = IV = the key text's first 8 bytes. n bytes in give n
    /// rounded up to the next multiple of 8 (n + 8 when n already is one). nullopt on failure,
    /// also for a key text shorter than 8 bytes.
    static std::optional<std::vector<uint8_t>> enCryptDES(const std::vector<uint8_t>& data,
                                                          const std::string& key);
    static std::optional<std::vector<uint8_t>> deCryptDES(const std::vector<uint8_t>& data,
                                                          const std::string& key);

    /// The MD5 digest of the text up to its first NUL, as 32 upper-case hexadecimal digits.
    static std::string MD5(const std::string& text);
};
