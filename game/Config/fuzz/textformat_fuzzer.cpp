// Feeds arbitrary texts to the format check. The first byte picks the arguments a caller would
// pass, the rest is the text. A text the check accepts is then formatted with those arguments, so
// any conversion it lets through that printf would read wrongly shows up under the sanitizers;
// the result never exceeds the cut.
#include <cstddef>
#include <cstdint>
#include <string>

#include "TextFormat.h"
#include "r3aLog.h"

namespace {

using HalvornGame::TextFormat;

void Check(bool ok) {
    if (!ok) {
        __builtin_trap();
    }
}

constexpr size_t kLimit = 255;

std::string FormatWith(uint8_t selector, const std::string& text) {
    switch (selector % 5) {
        case 0:
            return TextFormat::Format(text, kLimit);
        case 1:
            return TextFormat::Format(text, kLimit, 12345);
        case 2:
            return TextFormat::Format(text, kLimit, std::string("name"), -7);
        case 3:
            return TextFormat::Format(text, kLimit, 2.5, int64_t{1} << 40);
        default:
            return TextFormat::Format(text, kLimit, 1u, "x", 3.0f, 'c');
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        r3a::LogSetSink([](const char*, void*) {}, nullptr);
        return true;
    }();
    (void)quiet;
    if (size == 0) {
        return 0;
    }
    // Texts come from fixed-width, zero-terminated table fields.
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string shown = FormatWith(data[0], text.c_str());
    Check(shown.size() <= kLimit);
    return 0;
}
