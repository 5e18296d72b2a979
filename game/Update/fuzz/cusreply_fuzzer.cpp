// Feeds arbitrary bytes to the update server's reply decoder. The first byte, when odd, makes the
// head's length field agree with the bytes so the fuzzer reaches the body at once. A refused reply
// must leave the record as it was; a decoded one must hold at most ten packages and every text
// NUL-terminated within its field.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "CusProtocol.h"
#include "r3aLog.h"

namespace {

using namespace client_update_protocpl_old;

void Check(bool ok) {
    if (!ok) {
        __builtin_trap();
    }
}

template <size_t N> void CheckText(const char (&field)[N]) {
    Check(std::memchr(field, 0, N) != nullptr);
}

void CheckPackage(const tagUpdatePackage& p) {
    CheckText(p.fileName);
    CheckText(p.description);
    CheckText(p.md5);
    CheckText(p.url);
    CheckText(p.extraText);
    for (const auto& text : p.groupATexts) {
        CheckText(text);
    }
    CheckText(p.groupCText1);
    for (const auto& text : p.groupCTexts) {
        CheckText(text);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        r3a::LogSetSink([](const char*, void*) {}, nullptr);
        return true;
    }();
    (void)quiet;
    if (size < 1 || size > 65536) {
        return 0;
    }
    // An owned copy of exactly the input, so a read past it is caught.
    std::vector<uint8_t> bytes(data + 1, data + size);
    const uint32_t n = static_cast<uint32_t>(bytes.size());
    if ((data[0] & 1) != 0 && n >= 4) {
        bytes[0] = static_cast<uint8_t>(n >> 24);
        bytes[1] = static_cast<uint8_t>(n >> 16);
        bytes[2] = static_cast<uint8_t>(n >> 8);
        bytes[3] = static_cast<uint8_t>(n);
    }
    auto pkg = std::make_unique<tagCusPkg>();
    pkg->sequence = 0xC0FFEE;
    pkg->packageCount = 7;
    std::strcpy(pkg->packages[6].url, "kept");
    const int32_t rc = client_cus_process_msg(*pkg, bytes.empty() ? nullptr : bytes.data(), n);
    if (rc == kCusRefused) {
        Check(pkg->sequence == 0xC0FFEE && pkg->packageCount == 7 && std::strcmp(pkg->packages[6].url, "kept") == 0);
        return 0;
    }
    Check(rc >= 0 && rc <= 0xFFFF && pkg->length == n);
    Check(pkg->packageCount >= 0 && pkg->packageCount <= kCusMaxPackages);
    Check(rc != 0 || pkg->result == 0);
    CheckText(pkg->note);
    for (const tagUpdatePackage& p : pkg->packages) {
        CheckPackage(p);
    }
    return 0;
}
