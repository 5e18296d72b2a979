// UTF-8 text from files goes through the decoder: it must accept any bytes, never produce a unit
// above U+FFFF or more units than bytes, and its output must survive an encode/decode round trip.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "NPStringUtil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::wstring text = NPStringUtil::UTF8ToUnicode(bytes);
    if (text.size() > bytes.size()) {
        abort();
    }
    for (wchar_t unit : text) {
        if (unit < 0 || unit > 0xFFFF) {
            abort();
        }
    }
    if (NPStringUtil::UTF8ToUnicode(NPStringUtil::UnicodeToUTF8(text)) != text) {
        abort();
    }
    return 0;
}
