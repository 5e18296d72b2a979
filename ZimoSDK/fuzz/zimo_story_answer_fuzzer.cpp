// Feeds arbitrary text to what the library reads from its own windows' outside input: the share
// page's navigations, and a nickname from the server (unescaped, then cut to the window's label).
// It must never read outside the text nor fail.
#include <cstddef>
#include <cstdint>
#include <string>

#include "CorvaneOpenApiCalls.h"
#include "VundUiKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    CorvaneStory::AnswerOfNavigation(text, "1000001");
    const std::string nick = CorvaneReplacingHtmlEscapes(text);
    const std::string cut = VundTruncateWithDot(nick, 24);
    if (cut.size() > nick.size() + 3) {
        __builtin_trap();
    }
    return 0;
}
