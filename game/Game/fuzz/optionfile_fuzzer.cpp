// Feeds arbitrary bytes to the local options file's reader, version first. Nothing may be
// read past the end, the seen-activity count may not allocate beyond the bytes it came with, and a
// refused read must leave the options as they were.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "LocalSaveHelper.h"
#include "NPBinaryStream.h"
#include "r3aLog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        r3a::LogSetSink([](const char*, void*) {}, nullptr);
        return true;
    }();
    (void)quiet;
    // An owned copy of exactly the input, so a read past it is caught.
    std::vector<uint8_t> bytes(data, data + size);
    NPBinaryStream stream(static_cast<uint32_t>(bytes.size()), bytes.empty() ? nullptr : bytes.data());
    HalvornGame::LocalSaveHelper options;
    options.SetTipsIndexRaw(77);
    if (!options.Serialization(&stream, true) &&
        (options.GetCurTipsTextIndex() != 77 || options.GetTutorialDone() ||
         !options.GetRecord().seenActivities.empty())) {
        abort();
    }
    return 0;
}
