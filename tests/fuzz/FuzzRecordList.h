#pragma once

// The first-byte dispatch of the analytics fuzz targets, and one drive for the fuzz targets of a
// stored analytics record and the upload body that lists it. The first input byte chooses the
// reader: even, the record's stored bytes; odd, a list body (the record structs at tag 0). Either
// read gives every field or the codec's decode error, never reads past the bytes; each record read
// goes to checkRecord, and a list read is written again and must read back to as many records,
// which sameLists then compares.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "QuellDecodeException.h"
#include "QuellInputStream.h"
#include "QuellOutputStream.h"
#include "r3aLog.h"

namespace fuzzsupport {

/// With the log silenced (once per process): hands drive the first input byte, which chooses the
/// reader, and the bytes after it. An empty input is passed over.
template <class Drive> int FuzzByFirstByte(const uint8_t* data, size_t size, Drive drive) {
    static const bool quiet = [] {
        r3a::LogSetSink([](const char*, void*) {}, nullptr);
        return true;
    }();
    (void)quiet;
    if (size == 0) {
        return 0;
    }
    drive(data[0], std::vector<uint8_t>(data + 1, data + size));
    return 0;
}

namespace detail {

template <class Record, class Package, class CheckRecord, class SameLists>
void FuzzRecordOrListBytes(uint8_t choice, const std::vector<uint8_t>& bytes, CheckRecord checkRecord,
                           SameLists sameLists) {
    if (choice % 2 == 0) {
        Record record;
        try {
            record.setEncodeData(bytes);
        } catch (const analyticsvmr::QuellDecodeException&) {
            return;
        }
        checkRecord(record);
        return;
    }
    Package package;
    analyticsvmr::QuellInputStream in(bytes.data(), bytes.size());
    try {
        package.readFromBuffer(in);
    } catch (const analyticsvmr::QuellDecodeException&) {
        return;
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
}

} // namespace detail

template <class Record, class Package, class CheckRecord, class SameLists>
int FuzzRecordOrList(const uint8_t* data, size_t size, CheckRecord checkRecord, SameLists sameLists) {
    return FuzzByFirstByte(data, size, [&](uint8_t choice, const std::vector<uint8_t>& bytes) {
        detail::FuzzRecordOrListBytes<Record, Package>(choice, bytes, checkRecord, sameLists);
    });
}

} // namespace fuzzsupport
