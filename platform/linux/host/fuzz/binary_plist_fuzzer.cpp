// Feeds arbitrary bytes to the binary property list reader: other applications leave these lists
// on the shared pasteboards. Nothing may be read past the end, and what it reads must come back
// the same through the writer, since an exchange read is often written on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "HostBinaryPlist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An owned copy of exactly the input, so a read past it is caught.
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::optional<host::PlistValue> value = host::ParseBinaryPlist(bytes);
    if (!value) {
        return 0;
    }
    const std::optional<std::string> written = host::WriteBinaryPlist(*value);
    if (!written) {
        abort();
    }
    std::optional<host::PlistValue> again = host::ParseBinaryPlist(*written);
    if (!again || *again != *value) {
        abort();
    }
    return 0;
}
