// Feeds arbitrary bytes to the crash record readers. The first byte chooses the reader: a stored
// crash record (its fields alone) or an upload's body (a list of crash structs at tag 0). Reading
// either gives every part or the codec's decode error, never reads past the bytes, and a record
// read back writes bytes that read back to the same bytes again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzRecordList.h"
#include "NSExpUpload.h"

namespace {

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
    return fuzzsupport::FuzzRecordOrList<NSExpUpload, NSExceptionUploadPackage>(
        data, size, CheckStoredRoundTrip,
        [](const NSExceptionUploadPackage&, const NSExceptionUploadPackage&) { return true; });
}
