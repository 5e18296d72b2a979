// Feeds arbitrary bytes to the match model's save reader (after its version). Nothing may be read
// past the end, the seen count may not allocate beyond the bytes it came with, and a refused read
// must leave the seen list as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "NPBinaryStream.h"
#include "PVPModel.h"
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
    HalvornGame::PVPModel model;
    HalvornGame::PVPItemData held;
    held.key = "held";
    model.GetReceivedChallenges().push_back(held);
    model.GetReceivedChallenges().push_back(held);
    // The seen list as a save would leave it, without writing a file (there is no account).
    uint8_t seed[] = {1, 0, 0, 0, 4, 0, 0, 0, 'h', 'e', 'l', 'd'};
    NPBinaryStream seedStream(sizeof(seed), seed);
    if (!model.DoSerialization(&seedStream, true) || model.GetLastSeenAcceptVec().size() != 1) {
        abort();
    }
    if (!model.DoSerialization(&stream, true)) {
        if (model.GetLastSeenAcceptVec().size() != 1 || model.GetLastSeenAcceptVec()[0] != "held") {
            abort();
        }
        return 0;
    }
    // Whatever was read counts every entry within the bytes given.
    if (model.GetLastSeenAcceptVec().size() > size / 4) {
        abort();
    }
    (void)model.HasUnSeenAcceptPvp();
    return 0;
}
