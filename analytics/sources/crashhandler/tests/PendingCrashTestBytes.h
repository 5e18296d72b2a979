#pragma once

// Pending crash file bytes written by hand from the file's layout, for the tests of what a start
// makes of them.

#include <cstdint>
#include <cstring>
#include <string>

namespace pendingcrashtest {

// Pending file bytes written from the layout: little-endian integers, a 16-byte start mark
// (magic, version 1, handler entries), fields of a tag byte, a 4-byte length and the value, and
// the end mark (the field of tag 127 holding "END\n").
inline std::string Le32(uint32_t value) {
    std::string bytes;
    for (int i = 0; i < 4; ++i) {
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
    return bytes;
}

inline std::string Le64(int64_t value) {
    const auto bits = static_cast<uint64_t>(value);
    return Le32(static_cast<uint32_t>(bits)) + Le32(static_cast<uint32_t>(bits >> 32));
}

inline std::string Start(uint32_t handlerEntries) {
    return std::string("\x89" "ANACRSH", 8) + Le32(1) + Le32(handlerEntries);
}

inline std::string Field(uint8_t tag, const std::string& value) {
    return std::string(1, static_cast<char>(tag)) + Le32(static_cast<uint32_t>(value.size())) + value;
}

inline std::string Image(const std::string& name, const std::string& arch, const std::string& uuid) {
    return name + std::string(1, '\0') + arch + std::string(1, '\0') + uuid;
}

inline std::string F32(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return Le32(bits);
}

inline const std::string kEnd("\x7F\x04\x00\x00\x00" "END\n", 9);

inline const char* const kAppUuid = "0123456789abcdef0123456789abcdef";
inline const char* const kLibcUuid = "fedcba9876543210fedcba9876543210";

// The fields of a SIGSEGV at 0x10 in the executable's frames, with the device's state then.
inline std::string SegvFields(int64_t timeMs, const std::string& addresses) {
    return Field(1, Le64(timeMs)) + Field(2, Le32(11)) + Field(3, Le32(1)) + Field(4, "SIGSEGV") +
           Field(5, "SEGV_MAPERR") + Field(6, "0x10") + Field(7, std::string(1, '\0')) + Field(8, Le32(2)) +
           Field(9, "0   halvorn    0x0000000000401000 0x0000000000400000 + 4096\n") + Field(10, addresses) +
           Field(11, "halvorn") + Field(11, "libc.so.6") + Field(12, Image("halvorn", "x86_64", kAppUuid)) +
           Field(13, Image("libc.so.6", "x86_64", kLibcUuid)) + Field(14, F32(12.5f)) + Field(15, Le32(80)) +
           Field(16, Le64(123456789)) + Field(17, Le64(987654321)) +
           Field(18, "=== crash text start ===\nException Code: SIGSEGV,SEGV_MAPERR\n=== crash text end ===\n");
}

inline std::string Segv(int64_t timeMs, const std::string& addresses = "4096123") {
    return Start(1) + SegvFields(timeMs, addresses) + kEnd;
}

} // namespace pendingcrashtest
