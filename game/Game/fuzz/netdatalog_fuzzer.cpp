// Feeds arbitrary bytes to the traffic log's reader as the text of a log, then carries what it
// read into a fortnight. Nothing may be read past the end, the accounts and days kept stay within
// their bounds, and the fortnight keeps its fourteen days whatever the stored times.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "NPXmlHelper.h"
#include "NetDataLog.h"
#include "r3aLog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        r3a::LogSetSink([](const char*, void*) {}, nullptr);
        return true;
    }();
    (void)quiet;
    if (size > HalvornGame::NetDataLog::kMaxLogBytes) {
        return 0;
    }
    // An owned copy of exactly the input, so a read past it is caught.
    const std::vector<char> bytes(data, data + size);
    std::unique_ptr<TiXmlDocument> doc = NPXmlHelper::ParseDocument(bytes.data(), bytes.size());
    if (!doc) {
        return 0;
    }
    HalvornGame::NetDataLog::Days days;
    HalvornGame::NetDataLog::ReadAccounts(*doc, days);
    if (days.size() > HalvornGame::NetDataLog::kMaxAccounts) {
        abort();
    }
    for (const auto& account : days) {
        if (account.second.size() > HalvornGame::NetDataLog::kMaxNodes) {
            abort();
        }
        std::vector<HalvornGame::NetDataInfo> fortnight = HalvornGame::NetDataLog::BuildFortnight(1796817600);
        HalvornGame::NetDataLog::CarryStoredData(fortnight, account.second);
        if (fortnight.size() != HalvornGame::NetDataLog::kFortnightDays) {
            abort();
        }
    }
    return 0;
}
