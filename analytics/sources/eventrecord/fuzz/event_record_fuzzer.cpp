// Feeds arbitrary bytes to the event record readers. The first byte chooses the reader: a stored
// record's bytes (the fields alone) or an upload's list body (a list of record structs at tag 0).
// Reading either gives every field or the codec's decode error, never reads past the bytes, and a
// record read back writes bytes that read back to the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "NSEventRecord.h"
#include "QuellDecodeException.h"
#include "QuellInputStream.h"
#include "QuellOutputStream.h"
#include "r3aLog.h"

namespace {

void EventFuzzQuietLog(const char*, void*) {}

bool SameEvent(const NSEventRecord& a, const NSEventRecord& b) {
    return a.apn() == b.apn() && a.srcIp() == b.srcIp() && a.eventName() == b.eventName() &&
           a.eventValue() == b.eventValue() && a.eventTime() == b.eventTime() &&
           a.isSuccess() == b.isSuccess() && a.elapse() == b.elapse() && a.packageSize() == b.packageSize() &&
           a.eventType() == b.eventType();
}

void CheckStoredRoundTrip(NSEventRecord& record) {
    std::optional<std::vector<uint8_t>> bytes = record.encodeData();
    if (!bytes) {
        abort();
    }
    NSEventRecord again;
    again.setEncodeData(*bytes); // a throw here is a failure: our own bytes must read back
    if (!SameEvent(record, again)) {
        abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        r3a::LogSetSink(EventFuzzQuietLog, nullptr);
        return true;
    }();
    (void)quiet;
    if (size == 0) {
        return 0;
    }
    const std::vector<uint8_t> bytes(data + 1, data + size);
    if (data[0] % 2 == 0) {
        NSEventRecord record;
        try {
            record.setEncodeData(bytes);
        } catch (const analyticsvmr::QuellDecodeException&) {
            return 0;
        }
        CheckStoredRoundTrip(record);
        return 0;
    }
    NSEventRecordPackage package;
    analyticsvmr::QuellInputStream in(bytes.data(), bytes.size());
    try {
        package.readFromBuffer(in);
    } catch (const analyticsvmr::QuellDecodeException&) {
        return 0;
    }
    for (const auto& record : package.list) {
        CheckStoredRoundTrip(*record);
    }
    analyticsvmr::QuellOutputStream out;
    package.setDataToBuffer(&out);
    NSEventRecordPackage again;
    const std::vector<uint8_t> written = out.getBytes();
    analyticsvmr::QuellInputStream back(written.data(), written.size());
    again.readFromBuffer(back);
    if (again.list.size() != package.list.size()) {
        abort();
    }
    for (size_t i = 0; i < again.list.size(); ++i) {
        if (!SameEvent(*again.list[i], *package.list[i])) {
            abort();
        }
    }
    return 0;
}
