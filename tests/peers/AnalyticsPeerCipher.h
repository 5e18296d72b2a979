#pragma once

#include <string>

namespace testpeers {

/// The analytics server's side of the buffer coding: DES-CBC with PKCS#7 padding and the key's 8
/// bytes as IV, and gzip. Each throws std::runtime_error on failure.
class AnalyticsPeerCipher {
public:
    static std::string DesEncrypt(const std::string& data, const std::string& key);
    static std::string DesDecrypt(const std::string& data, const std::string& key);
    static std::string Gzip(const std::string& data);
    /// Inflates a whole gzip stream; a stream that stops early is refused.
    static std::string Gunzip(const std::string& data);
};

} // namespace testpeers
