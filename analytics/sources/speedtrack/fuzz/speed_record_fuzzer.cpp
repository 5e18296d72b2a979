// Feeds arbitrary bytes to the speed record readers. The first byte chooses the reader: the target
// set (a strategy answer's body or its stored copy), or the stored bytes of an IP, a domain or a
// host result. Reading gives the record or the codec's decode error and never reads past the
// bytes; a record read is written again, and those bytes must read back and write the very same
// bytes once more.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "NSDomainMonitor.h"
#include "NSHostMonitor.h"
#include "NSIPMonitor.h"
#include "NSSpeedMonitorSource.h"
#include "QuellDecodeException.h"
#include "QuellInputStream.h"
#include "r3aLog.h"

namespace {

std::vector<uint8_t> Written(AnalyticsPersistObject& record) {
    std::optional<std::vector<uint8_t>> bytes = record.encodeData();
    if (!bytes) {
        abort();
    }
    return *bytes;
}

template <class Record> void Drive(const std::vector<uint8_t>& bytes) {
    Record record;
    try {
        record.setEncodeData(bytes);
    } catch (const analyticsvmr::QuellDecodeException&) {
        return;
    }
    const std::vector<uint8_t> first = Written(record);
    Record again;
    again.setEncodeData(first); // a throw here is a failure: our own bytes must read back
    if (Written(again) != first) {
        abort();
    }
}

void DriveAnswer(const std::vector<uint8_t>& bytes) {
    NSSpeedMonitorSource set;
    analyticsvmr::QuellInputStream in(bytes.data(), bytes.size());
    set.initLocalObjWithPovaBuffer(&in);
    // A decoded set has all three lists; a failed one none.
    const bool lists = set.ipList() && set.domainList() && set.hostList();
    if (lists == set.decodeFailed()) {
        abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        r3a::LogSetSink([](const char*, void*) {}, nullptr);
        return true;
    }();
    (void)quiet;
    if (size == 0) {
        return 0;
    }
    const std::vector<uint8_t> bytes(data + 1, data + size);
    switch (data[0] % 4) {
        case 0:
            Drive<NSSpeedMonitorSource>(bytes);
            DriveAnswer(bytes);
            break;
        case 1:
            Drive<NSIPMonitor>(bytes);
            break;
        case 2:
            Drive<NSDomainMonitor>(bytes);
            break;
        default:
            Drive<NSHostMonitor>(bytes);
            break;
    }
    return 0;
}
