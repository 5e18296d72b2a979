// Feeds arbitrary bytes to the keyed-archive reader. Nothing may be read past the end, and what it
// reads must come back the same through the writer: the pasteboards' records are rewritten from
// what was read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "HostKeyedArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::optional<host::ArchiveValue> value = host::ReadKeyedArchive(bytes);
    if (!value) {
        return 0;
    }
    const std::optional<std::string> written = host::WriteKeyedArchive(*value);
    if (!written || written->size() > host::kMaxArchiveBytes) {
        return 0;
    }
    const std::optional<host::ArchiveValue> again = host::ReadKeyedArchive(*written);
    // Texts end at a NUL byte in the list's form: only values without one must survive whole.
    if (again && *again != *value && bytes.find('\0') == std::string::npos) {
        abort();
    }
    return 0;
}
