// Feeds arbitrary bytes to the event record readers. The first byte chooses the reader: a stored
// record's bytes (the fields alone) or an upload's list body (a list of record structs at tag 0).
// Reading either gives every field or the codec's decode error, never reads past the bytes, and a
// record read back writes bytes that read back to the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzRecordList.h"
#include "NSEventRecord.h"

namespace {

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
    return fuzzsupport::FuzzRecordOrList<NSEventRecord, NSEventRecordPackage>(
        data, size, CheckStoredRoundTrip, [](const NSEventRecordPackage& read, const NSEventRecordPackage& again) {
            for (size_t i = 0; i < again.list.size(); ++i) {
                if (!SameEvent(*again.list[i], *read.list[i])) {
                    return false;
                }
            }
            return true;
        });
}
