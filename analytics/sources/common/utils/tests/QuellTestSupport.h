#pragma once

// Helpers shared by the codec's tests: hand-written bytes and a struct shaped like a small record.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "QuellInputStream.h"
#include "QuellOutputStream.h"
#include "QuellStructBase.h"

namespace quelltest {

/// Bytes from hex pairs separated by spaces ("0A 0C 16").
inline std::vector<uint8_t> Hex(const std::string& text) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < text.size();) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        bytes.push_back(static_cast<uint8_t>(std::strtoul(text.substr(i, 2).c_str(), nullptr, 16)));
        i += 2;
    }
    return bytes;
}

/// Hex pairs of bytes, upper case, separated by spaces.
inline std::string ToHex(const uint8_t* bytes, size_t count) {
    std::string text;
    char pair[4];
    for (size_t i = 0; i < count; ++i) {
        std::snprintf(pair, sizeof(pair), i == 0 ? "%02X" : " %02X", bytes[i]);
        text += pair;
    }
    return text;
}

inline std::string ToHex(const std::vector<uint8_t>& bytes) {
    return ToHex(bytes.data(), bytes.size());
}

/// Four fields of four kinds: int32 at tag 0 (required), string at 1, int64 at 2, bytes at 3.
struct Sample : analyticsvmr::QuellStructBase {
    int32_t number = 0;
    std::string text;
    int64_t wide = 0;
    std::vector<uint8_t> blob;

    void writeTo(analyticsvmr::QuellOutputStream& out) const {
        out.write(number, 0);
        out.write(text, 1);
        out.write(wide, 2);
        out.write(blob, 3);
    }

    void readFrom(analyticsvmr::QuellInputStream& in) {
        in.read(number, 0, true);
        in.read(text, 1, false);
        in.read(wide, 2, false);
        in.read(blob, 3, false);
    }
};

} // namespace quelltest
