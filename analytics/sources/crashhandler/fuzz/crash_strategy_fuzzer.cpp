// Feeds arbitrary bytes to the crash strategy readers. The first byte chooses the reader: a crash
// strategy answer's body or the stored form of the strategy. An answer either decodes (then its
// map keeps no key the stored form could not give back) or is marked as not decoded; a decoded
// answer and an accepted stored form write bytes that read back to the same strategy and the same
// bytes again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "AnaCrashStrategy.h"
#include "FuzzRecordList.h"
#include "QuellInputStream.h"

namespace {

void CheckStoredRoundTrip(AnaCrashStrategy& strategy) {
    const std::optional<std::vector<uint8_t>> bytes = strategy.encodeData();
    if (!bytes) {
        abort();
    }
    AnaCrashStrategy again;
    again.setIsMerge(!strategy.isMerge());
    if (!again.setEncodeData(*bytes) || again.isMerge() != strategy.isMerge() ||
        again.valueMap() != strategy.valueMap() || again.encodeData() != bytes) {
        abort();
    }
}

void DriveAnswer(const std::vector<uint8_t>& bytes) {
    AnaCrashStrategy strategy;
    analyticsvmr::QuellInputStream in(bytes.data(), bytes.size());
    strategy.initLocalObjWithPovaBuffer(&in);
    if (strategy.decodeFailed()) {
        // Nothing of a body that did not decode is taken.
        if (strategy.isMerge() || strategy.valueMap()) {
            abort();
        }
        return;
    }
    if (const std::optional<AnaCrashStrategy::ValueMap> map = strategy.valueMap()) {
        for (const auto& entry : *map) {
            if (entry.first.find('\0') != std::string::npos) {
                abort();
            }
        }
    }
    CheckStoredRoundTrip(strategy);
}

void DriveStored(const std::vector<uint8_t>& bytes) {
    AnaCrashStrategy strategy;
    if (strategy.setEncodeData(bytes)) {
        CheckStoredRoundTrip(strategy);
    } else if (strategy.isMerge() || strategy.valueMap()) {
        // Refused data leaves the strategy as it was.
        abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzzsupport::FuzzByFirstByte(data, size, [](uint8_t choice, const std::vector<uint8_t>& bytes) {
        if (choice % 2 == 0) {
            DriveAnswer(bytes);
        } else {
            DriveStored(bytes);
        }
    });
}
