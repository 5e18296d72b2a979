#pragma once

// The stored forms of the two integrity lists, shared by the checker that reads them and the
// content tool that writes them (tools/content/tabletool/README.md describes the bytes). Both
// sides must agree on every choice here; nothing else in the game depends on them. Header-only,
// so that the host tool needs no game library.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace HalvornGame {
namespace TableListCodec {

// Seed of the 64-bit path hash that keys a table's entry.
constexpr uint32_t kPathHashSeed = 0x7AB1E500u;
constexpr size_t kTextSize = 32;   // one digest text or one path-hash text
constexpr size_t kRecordSize = 34; // key + digest text
constexpr size_t kDigestSize = 16;

// Stored position j holds logical block BlockOrder(selector)[j]: the 24 orders of four blocks in
// lexicographic order, chosen by selector % 24.
inline std::array<uint8_t, 4> BlockOrder(uint16_t selector) {
    std::array<uint8_t, 4> order{};
    uint8_t left[4] = {0, 1, 2, 3};
    size_t remaining = 4;
    unsigned rank = selector % 24;
    unsigned factorial = 6;
    for (size_t i = 0; i < 4; ++i) {
        const unsigned pick = rank / factorial;
        rank %= factorial;
        order[i] = left[pick];
        for (size_t k = pick; k + 1 < remaining; ++k) {
            left[k] = left[k + 1];
        }
        --remaining;
        if (remaining > 0) {
            factorial /= static_cast<unsigned>(remaining);
        }
    }
    return order;
}

// "0"-"9", "A"-"F" and "a"-"f" give their value; anything else counts as 0.
inline int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return 0;
}

// Digest text: the 16 bytes as 32 upper-case hex characters, each byte's pair stored low nibble
// first, then the four 8-character blocks placed in the key's block order.
inline std::string StoreDigestText(uint16_t key, const uint8_t* digest) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string logical(kTextSize, '0');
    for (size_t i = 0; i < kDigestSize; ++i) {
        logical[2 * i] = kHex[digest[i] & 0x0F];
        logical[2 * i + 1] = kHex[digest[i] >> 4];
    }
    const std::array<uint8_t, 4> order = BlockOrder(key);
    std::string stored(kTextSize, '0');
    for (size_t j = 0; j < 4; ++j) {
        stored.replace(j * 8, 8, logical, order[j] * 8u, 8);
    }
    return stored;
}

// Undoes StoreDigestText on the 32 characters at stored.
inline std::array<uint8_t, kDigestSize> ResolveDigestText(uint16_t key, const uint8_t* stored) {
    const std::array<uint8_t, 4> order = BlockOrder(key);
    uint8_t logical[kTextSize];
    for (size_t j = 0; j < 4; ++j) {
        for (size_t k = 0; k < 8; ++k) {
            logical[order[j] * 8u + k] = stored[j * 8 + k];
        }
    }
    std::array<uint8_t, kDigestSize> digest{};
    for (size_t i = 0; i < kDigestSize; ++i) {
        digest[i] = static_cast<uint8_t>(HexValue(static_cast<char>(logical[2 * i + 1])) << 4 |
                                         HexValue(static_cast<char>(logical[2 * i])));
    }
    return digest;
}

// Path-hash list: the texts one after another, cut into four equal blocks placed in the
// selector's block order, each block's characters reversed. The size is a multiple of 32.
inline std::string StorePathHashes(uint16_t selector, const std::string& logical) {
    const size_t block = logical.size() / 4;
    const std::array<uint8_t, 4> order = BlockOrder(selector);
    std::string stored;
    stored.reserve(logical.size());
    for (size_t j = 0; j < 4; ++j) {
        const std::string piece = logical.substr(order[j] * block, block);
        stored.append(piece.rbegin(), piece.rend());
    }
    return stored;
}

// Undoes StorePathHashes on size stored bytes (a multiple of 32).
inline std::string ResolvePathHashes(uint16_t selector, const uint8_t* stored, size_t size) {
    const size_t block = size / 4;
    const std::array<uint8_t, 4> order = BlockOrder(selector);
    std::string logical(size, '\0');
    for (size_t j = 0; j < 4; ++j) {
        for (size_t k = 0; k < block; ++k) {
            logical[order[j] * block + k] = static_cast<char>(stored[j * block + block - 1 - k]);
        }
    }
    return logical;
}

// A path-hash text: the hash in decimal, padded to 32 characters with '#'.
inline std::string HashText(uint64_t hash) {
    std::string text = std::to_string(hash);
    text.resize(kTextSize, '#');
    return text;
}

// The number in the leading decimal digits of a hash text; false when there are none or they do
// not fit 64 bits, so that a damaged text matches no table.
inline bool ParseHashText(const std::string& text, uint64_t& value) {
    value = 0;
    size_t digits = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            break;
        }
        const uint64_t d = static_cast<uint64_t>(c - '0');
        if (value > (UINT64_MAX - d) / 10) {
            return false;
        }
        value = value * 10 + d;
        ++digits;
    }
    return digits > 0;
}

// One listed table: its path hash and the MD5 of its whole file.
struct ListEntry {
    uint64_t pathHash;
    std::array<uint8_t, kDigestSize> digest;
};

// Both lists for the entries in order. The filler, the selector and the keys are fixed functions
// of the entry count and index, so the same tables always give the same bytes.
inline void BuildLists(const std::vector<ListEntry>& entries, std::string& digestList,
                       std::string& hashList) {
    const uint16_t count = static_cast<uint16_t>(entries.size());
    const uint16_t selector = static_cast<uint16_t>(count * 7u + 5u);
    const int16_t fillerLength = 12;
    auto put16 = [&digestList](uint16_t v) {
        digestList.push_back(static_cast<char>(v & 0xFF));
        digestList.push_back(static_cast<char>(v >> 8));
    };
    digestList.clear();
    put16(static_cast<uint16_t>(fillerLength));
    put16(selector);
    for (int16_t i = 0; i < fillerLength; ++i) {
        digestList.push_back(static_cast<char>((i * 37 + 11) & 0xFF));
    }
    put16(count);
    std::string logicalHashes;
    for (size_t i = 0; i < entries.size(); ++i) {
        const uint16_t key = static_cast<uint16_t>(i * 11u + 3u);
        put16(key);
        digestList += StoreDigestText(key, entries[i].digest.data());
        logicalHashes += HashText(entries[i].pathHash);
    }
    hashList = StorePathHashes(selector, logicalHashes);
}

} // namespace TableListCodec
} // namespace HalvornGame
