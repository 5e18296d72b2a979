// Feeds arbitrary bytes to the property list reader. Nothing may be read past the end, and what it
// reads must come back the same through the writer: the user defaults are rewritten from what was
// read, so a value the writer cannot carry would be lost at the next save.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "HostPlist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An owned copy of exactly the input, so a read past it is caught.
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::optional<host::PlistValue> value = host::ParsePlist(text);
    if (!value) {
        return 0;
    }
    const std::string written = host::WritePlist(*value);
    // References may make the text longer than what was read; the reader's bound then applies.
    if (written.size() > host::kMaxPlistBytes) {
        return 0;
    }
    std::optional<host::PlistValue> again = host::ParsePlist(written);
    if (!again || *again != *value) {
        abort();
    }
    return 0;
}
