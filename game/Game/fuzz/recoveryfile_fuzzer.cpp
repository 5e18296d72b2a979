// Feeds arbitrary bytes to the run's recovery file reader and, by the first byte, to the two role
// caches the server configuration keeps. Nothing may be read past the end, no count may allocate
// beyond the bytes it came with, and a refused read must leave the data as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "GameData.h"
#include "NPBinaryStream.h"
#include "PlayerModel.h"
#include "RoleUpdateParam.h"
#include "r3aLog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        r3a::LogSetSink([](const char*, void*) {}, nullptr);
        return true;
    }();
    (void)quiet;
    if (size < 1) {
        return 0;
    }
    // An owned copy of exactly the input, so a read past it is caught.
    std::vector<uint8_t> bytes(data + 1, data + size);
    NPBinaryStream stream(static_cast<uint32_t>(bytes.size()), bytes.empty() ? nullptr : bytes.data());
    switch (data[0] % 3) {
        case 0: {
            HalvornGame::GameData run;
            run.reviveCount = 77;
            uint32_t version = 0;
            if (stream.Remaining() >= 4) {
                stream.Read(&version, 4);
            }
            if (version == run.GetDataVersion() && !run.DoSerialization(&stream, true) &&
                (run.reviveCount != 77 || !run.lastConsumedProps.empty())) {
                abort();
            }
            break;
        }
        case 1: {
            HalvornGame::PlayerModel model;
            model.DoSerialization(&stream, true);
            break;
        }
        default: {
            HalvornGame::RoleUpdateParam params;
            params.DoSerialization(&stream, true);
            break;
        }
    }
    return 0;
}
