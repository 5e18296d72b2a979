// Feeds arbitrary bytes, as a deciphered row of the record store would hold them, to the common
// strategy's stored-form reader. A strategy read must be repaired into range by checkSafe, and what
// it writes must read back to the same strategy.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "AnaLocalStrategy.h"
#include "r3aLog.h"

namespace {

void QuietLog(const char*, void*) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        r3a::LogSetSink(QuietLog, nullptr);
        return true;
    }();
    (void)quiet;
    AnaLocalStrategy strategy;
    if (!strategy.setEncodeData(std::vector<uint8_t>(data, data + size))) {
        return 0;
    }
    strategy.checkSafe();
    const bool inRange = (strategy.zipAlg() == 2 || strategy.zipAlg() == -1) &&
                         (strategy.encAlg() == 1 || strategy.encAlg() == -1) &&
                         strategy.uploadStrategy() >= 0 && strategy.uploadStrategy() <= 3 &&
                         strategy.encKey() && strategy.encPubKey() && strategy.dbMaxSize() >= 100 &&
                         strategy.dbMaxSize() <= 200;
    if (!inRange) {
        abort();
    }
    // Texts read from XML may hold what XML cannot write back (a NUL): the written form is compared
    // from its second generation on.
    const std::optional<std::vector<uint8_t>> first = strategy.encodeData();
    AnaLocalStrategy second;
    if (!first || !second.setEncodeData(*first)) {
        abort();
    }
    const std::optional<std::vector<uint8_t>> written = second.encodeData();
    AnaLocalStrategy third;
    if (!written || !third.setEncodeData(*written) || third.encodeData() != written) {
        abort();
    }
    return 0;
}
