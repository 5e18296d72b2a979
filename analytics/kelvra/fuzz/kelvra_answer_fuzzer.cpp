// Feeds arbitrary bytes to the report answer's reader. The first byte chooses how the rest arrives:
// odd, as an answer marked "RC4" (the reader deciphers it first); even, as an unmarked answer. The reader
// decodes the JSON and hands an object's "cfg" to the online configuration, which applies and stores what it
// accepts. Every outcome must be a configuration taken or refused, never a read past the input or an
// exhausted stack.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "KelvraConfig.h"
#include "KelvraDataConfigHolder.h"
#include "KelvraDispatcher.h"
#include "r3aLog.h"

namespace {

void Silence(const char*, void*) {}

void SetUp() {
    static const bool ready = [] {
        r3a::LogSetSink(&Silence, nullptr);
        // No store behind the holder: what it accepts is applied, not written anywhere.
        KelvraDataConfigHolder::initSingleton([] {});
        return true;
    }();
    (void)ready;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetUp();
    if (size == 0) {
        return 0;
    }
    const std::vector<uint8_t> answer(data + 1, data + size);
    KelvraDispatcher::applyAnswer(KelvraDispatcher::readAnswer(answer, (data[0] & 1) != 0 ? "RC4" : ""));
    KelvraConfig::getInstance().ResetForTesting();
    return 0;
}
