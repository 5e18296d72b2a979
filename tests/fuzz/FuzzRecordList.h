#pragma once

// One drive for the fuzz targets of a stored analytics record and the upload body that lists it.
// The first input byte chooses the reader: even, the record's stored bytes; odd, a list body (the
// record structs at tag 0). Either read gives every field or the codec's decode error, never reads
// past the bytes; each record read goes to checkRecord, and a list read is written again and must
// read back to as many records, which sameLists then compares.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "QuellDecodeException.h"
#include "QuellInputStream.h"
#include "QuellOutputStream.h"
#include "r3aLog.h"

namespace fuzzsupport {

template <class Record, class Package, class CheckRecord, class SameLists>
int FuzzRecordOrList(const uint8_t* data, size_t size, CheckRecord checkRecord, SameLists sameLists) {
    static const bool quiet = [] {
        r3a::LogSetSink([](const char*, void*) {}, nullptr);
        return true;
    }();
    (void)quiet;
    if (size == 0) {
        return 0;
    }
    const std::vector<uint8_t> bytes(data + 1, data + size);
    if (data[0] % 2 == 0) {
        Record record;
        try {
            record.setEncodeData(bytes);
        } catch (const analyticsvmr::QuellDecodeException&) {
            return 0;
        }
        checkRecord(record);
        return 0;
    }
    Package package;
    analyticsvmr::QuellInputStream in(bytes.data(), bytes.size());
    try {
        package.readFromBuffer(in);
    } catch (const analyticsvmr::QuellDecodeException&) {
        return 0;
    }
    for (const auto& record : package.list) {
        checkRecord(*record);
    }
    analyticsvmr::QuellOutputStream out;
    package.setDataToBuffer(&out);
    Package again;
    const std::vector<uint8_t> written = out.getBytes();
    analyticsvmr::QuellInputStream back(written.data(), written.size());
    again.readFromBuffer(back);
    if (again.list.size() != package.list.size() || !sameLists(package, again)) {
        abort();
    }
    return 0;
}

} // namespace fuzzsupport
