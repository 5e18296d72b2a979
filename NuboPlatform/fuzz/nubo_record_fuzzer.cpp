// Feeds arbitrary bytes to the login record reader. Every input must give a record or no record,
// never a read past the input or an allocation the input's size does not pay for; a record read
// must come back the same after it is written and read again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "NuboAuthRecord.h"
#include "r3aLog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool silenced = [] {
        r3a::LogSetSink([](const char*, void*) {}, nullptr);
        return true;
    }();
    (void)silenced;
    LoginRet record;
    if (!NuboAuthRecord::Decode(std::string(reinterpret_cast<const char*>(data), size), record)) {
        return 0;
    }
    const std::string written = NuboAuthRecord::Encode(record);
    LoginRet again;
    if (!NuboAuthRecord::Decode(written, again) || NuboAuthRecord::Encode(again) != written) {
        std::abort();
    }
    return 0;
}
