// Feeds arbitrary text to the decoder of the Zimo app's answer URLs, as a launch URL from another
// process would arrive. It must never read outside the text nor fail.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdlib.h>
#include <string>

#include "ZimoApiMessageAndUrlConverter.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A view request reads the large-data pasteboard: a private, empty folder.
    char dir[] = "/tmp/zimo-fuzz-XXXXXX";
    if (mkdtemp(dir) != nullptr) {
        setenv("HALVORN_PASTEBOARDS", (std::string(dir) + "/boards").c_str(), 1);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string url(reinterpret_cast<const char*>(data), size);
    ZimoApiURLDecoder::decoderWithUrl(url);
    ZimoApiMessageAndUrlConverter::messageWithUrl(url);
    return 0;
}
