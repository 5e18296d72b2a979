// Feeds arbitrary bytes to the crash record readers. The first byte chooses the reader: a stored
// crash record (its fields alone) or an upload's body (a list of crash structs at tag 0). Reading
// either gives every part or the codec's decode error, never reads past the bytes, and a record
// read back writes bytes that read back to the same bytes again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "NSExpUpload.h"
#include "QuellDecodeException.h"
#include "QuellInputStream.h"
#include "QuellOutputStream.h"
#include "r3aLog.h"

namespace {

void CrashFuzzQuietLog(const char*, void*) {}

void CheckStoredRoundTrip(NSExpUpload& record) {
    std::optional<std::vector<uint8_t>> bytes = record.encodeData();
    if (!bytes) {
        abort();
    }
    NSExpUpload again;
    again.setEncodeData(*bytes); // a throw here is a failure: our own bytes must read back
    std::optional<std::vector<uint8_t>> twice = again.encodeData();
    if (!twice || *twice != *bytes || again.count() != record.count()) {
        abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        r3a::LogSetSink(CrashFuzzQuietLog, nullptr);
        return true;
    }();
    (void)quiet;
    if (size == 0) {
        return 0;
    }
    const std::vector<uint8_t> bytes(data + 1, data + size);
    if (data[0] % 2 == 0) {
        NSExpUpload record;
        try {
            record.setEncodeData(bytes);
        } catch (const analyticsvmr::QuellDecodeException&) {
            return 0;
        }
        CheckStoredRoundTrip(record);
        return 0;
    }
    NSExceptionUploadPackage package;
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
    NSExceptionUploadPackage again;
    const std::vector<uint8_t> written = out.getBytes();
    analyticsvmr::QuellInputStream back(written.data(), written.size());
    again.readFromBuffer(back);
    if (again.list.size() != package.list.size()) {
        abort();
    }
    return 0;
}
