// Feeds arbitrary bytes to the mail list's header reader as a mail's user data; the first byte
// picks the mail type. The body may be read only within the bytes the entry holds.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "NetworkOpManager.h"
#include "PkgCS.h"
#include "r3aLog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        r3a::LogSetSink([](const char*, void*) {}, nullptr);
        return true;
    }();
    (void)quiet;
    if (size < 1) {
        return 0;
    }
    static const uint32_t kTypes[] = {1, 2, 4, 5};
    auto entry = std::make_unique<PkgCS::CSMailListInfo>();
    entry->construct();
    entry->mailType = kTypes[data[0] % 4];
    const size_t length = std::min(size - 1, sizeof(entry->userData));
    entry->userDataLength = static_cast<uint32_t>(length);
    // Bytes past the length are not the mail's; filled, so no zeros stand in for missing ones.
    std::memset(entry->userData, 0xA5, sizeof(entry->userData));
    std::memcpy(entry->userData, data + 1, length);
    std::unique_ptr<HalvornGame::MailHeaderInfo> header =
        HalvornGame::NetworkOpManager::MakeMailHeader(*entry);
    (void)header;
    return 0;
}
