#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

/// The report body's byte operations: RC4 with the report key, gzip and gunzip.
class KelvraBytes {
public:
    /// RC4 as published over data in place, with a fresh key schedule from the report key.
    static void ChiperRC4(std::vector<uint8_t>& data);
    /// RC4 with an explicit key (1 to 256 bytes); false, data untouched, for another key length.
    static bool RC4(std::vector<uint8_t>& data, const std::string& key);
    /// One gzip member of data (default level, memory level 8). 0 and out filled; -1 on failure
    /// or empty input.
    static int GZip(const std::vector<uint8_t>& data, std::vector<uint8_t>* out);
    /// The inflated bytes of a zlib or gzip stream. 0 and out filled; -1 on failure.
    static int GUnzip(const std::vector<uint8_t>& data, std::vector<uint8_t>* out);
    /// The length of UTF-8 text in UTF-16 code units, the unit of the event length limit. A byte
    /// that starts no valid sequence counts as one unit.
    static size_t UTF16Length(const std::string& text);
};

/// The report key: 32 lower-case hexadecimal characters whose ASCII codes are the RC4 key. A
/// setting ("KelvraReportKey" in the bundle info, read at the key's first use) shared with the
/// report server; a missing or malformed value keeps the built-in key. The key is a secret:
/// nothing here logs it.
class KelvraReportKey {
public:
    static constexpr const char* kSettingName = "KelvraReportKey";
    static constexpr size_t kKeyLength = 32;

    /// Takes the key from bundleInfo in place of the bundle's own (tests, tools).
    static void Configure(const std::map<std::string, std::string>& bundleInfo);
    /// Back to the built-in key.
    static void Reset();
    static std::string Key();
    static bool IsValidKey(const std::string& key);
};
