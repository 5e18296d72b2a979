// Feeds arbitrary bytes to the open-API answer reader (UTF-8 or GB 18030 text, JSON, the JSONP
// cut). It must never read outside the bytes nor fail.
#include <cstddef>
#include <cstdint>
#include <string>

#include "CorvaneRequest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CorvaneError error;
    CorvaneRequest::parseJsonResponse(bytes, &error);
    if (const auto inner = CorvaneRequest::cutJsonp(bytes)) {
        CorvaneRequest::parseJsonResponse(*inner, nullptr);
    }
    return 0;
}
