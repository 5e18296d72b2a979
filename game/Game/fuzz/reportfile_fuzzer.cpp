// Feeds arbitrary bytes to the daily report file's reader. Nothing may be read past the end, no
// count may allocate beyond the bytes it came with, and a refused read must leave the report as it
// was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "NPBinaryStream.h"
#include "ReportInfo.h"
#include "r3aLog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        r3a::LogSetSink([](const char*, void*) {}, nullptr);
        return true;
    }();
    (void)quiet;
    // An owned copy of exactly the input, so a read past it is caught.
    std::vector<uint8_t> bytes(data, data + size);
    NPBinaryStream stream(static_cast<uint32_t>(bytes.size()), bytes.empty() ? nullptr : bytes.data());
    HalvornGame::ReportInfo report;
    report.shown = false;
    report.elements.emplace_back();
    report.elements.back().kind = 77;
    if (!report.Read(&stream) &&
        (report.shown || report.elements.size() != 1 || report.elements[0].kind != 77)) {
        abort();
    }
    // What was read is written back within the file's size.
    NPBinaryStream out(HalvornGame::ReportInfo::kBufferSize);
    if (!report.Write(&out)) {
        abort();
    }
    return 0;
}
