// Feeds arbitrary text to the HTTP probes' URL reading, as a server's target URL would arrive.
// A URL taken gives a request whose only line breaks are its own, a target that starts with "/",
// and a host that is not empty; nothing reads past the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "UrlSpeedTracker.h"

namespace {

bool PrintableWithoutSpace(const std::string& text) {
    for (unsigned char c : text) {
        if (c <= 0x20 || c >= 0x7F) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string url(reinterpret_cast<const char*>(data), size);
    const auto parts = UrlSpeedTracker::httpRequestParts(url);
    if (!parts) {
        return 0;
    }
    if (parts->host.empty() || parts->target.empty() || parts->target[0] != '/' || parts->port < 0 ||
        !PrintableWithoutSpace(parts->target) || !PrintableWithoutSpace(parts->hostLine)) {
        abort();
    }
    const std::string request = UrlSpeedTracker::httpRequest(parts->target, parts->hostLine);
    const std::string expectedEnd = "\r\nConnection: close\r\n\r\n";
    if (request.compare(0, 4, "GET ") != 0 || request.find("\r\n") != request.find(" HTTP/1.1\r\n") + 9 ||
        request.size() < expectedEnd.size() ||
        request.compare(request.size() - expectedEnd.size(), expectedEnd.size(), expectedEnd) != 0) {
        abort();
    }
    return 0;
}
