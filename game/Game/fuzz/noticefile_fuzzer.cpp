// Feeds arbitrary bytes to the maintenance notice's reader as the notice file. Nothing may be read
// past the end, and a refused file must leave the notice as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "MaintenanceNotice.h"
#include "r3aLog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        r3a::LogSetSink([](const char*, void*) {}, nullptr);
        return true;
    }();
    (void)quiet;
    // An owned copy of exactly the input, so a read past it is caught.
    std::vector<char> bytes(data, data + size);
    const int32_t platform = size > 0 ? data[0] % 3 : 0;
    HalvornGame::MaintenanceNotice notice;
    notice.title = "kept";
    if (!HalvornGame::MaintenanceNotice::Choose(bytes.empty() ? nullptr : bytes.data(), bytes.size(), "2.1.0",
                                                platform, notice) &&
        (notice.title != "kept" || !notice.content.empty() || !notice.url.empty())) {
        abort();
    }
    (void)notice.HasOpenableUrl();
    return 0;
}
