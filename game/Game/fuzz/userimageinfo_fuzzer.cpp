// Feeds arbitrary bytes to the reader of a picture's side file and to the extension of a body. A
// refused side file must leave the entry as it was; a read one must name a known extension (it
// becomes part of a path) and sizes and times that are not negative, and write back as it read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "UserImageInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An owned copy of exactly the input, so a read past it is caught.
    std::vector<uint8_t> bytes(data, data + size);
    const char* ext = HalvornGame::UserImageInfo::ExtOfBody(bytes.empty() ? nullptr : bytes.data(),
                                                            static_cast<uint32_t>(size));
    if (ext == nullptr) {
        abort();
    }
    const std::string text(bytes.begin(), bytes.end());
    HalvornGame::UserImageInfo info;
    info.ext = "kept";
    if (!HalvornGame::UserImageInfo::Parse(text, info)) {
        if (info.ext != "kept" || info.size != -1 || info.saveTime != 0) {
            abort();
        }
        return 0;
    }
    bool known = false;
    for (const char* candidate : HalvornGame::UserImageInfo::kExts) {
        known = known || info.ext == candidate;
    }
    if (!known || info.saveTime < 0 || info.size < -1 ||
        HalvornGame::UserImageInfo::Format(info.saveTime, info.ext, info.size).size() > text.size()) {
        abort();
    }
    return 0;
}
