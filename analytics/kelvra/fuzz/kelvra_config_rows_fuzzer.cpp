// Feeds arbitrary rows of the store's config table to the online configuration holder, as a start
// reads them back: each row is one byte of type, four of version (little-endian), two of content
// length (little-endian) and that many content bytes (fewer when the input ends). Applying any
// rows ends with a report strategy among the known ones, versions held that some row gave, and a
// "cfg" member that reads back as JSON.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <json/value.h>

#include "KelvraConfig.h"
#include "KelvraDataConfig.h"
#include "KelvraDataConfigHolder.h"
#include "KelvraEventJson.h"
#include "r3aLog.h"

namespace {

std::vector<KelvraDataConfig> ReadRows(const uint8_t* data, size_t size) {
    std::vector<KelvraDataConfig> rows;
    size_t at = 0;
    while (size - at >= 7) {
        KelvraDataConfig row;
        row.setType(data[at]);
        row.setVersion(static_cast<uint32_t>(data[at + 1]) | static_cast<uint32_t>(data[at + 2]) << 8 |
                       static_cast<uint32_t>(data[at + 3]) << 16 | static_cast<uint32_t>(data[at + 4]) << 24);
        size_t length = static_cast<size_t>(data[at + 5]) | static_cast<size_t>(data[at + 6]) << 8;
        at += 7;
        if (length > size - at) {
            length = size - at;
        }
        row.setContent(std::string(reinterpret_cast<const char*>(data + at), length));
        row.setMd5("fuzz");
        at += length;
        rows.push_back(row);
    }
    return rows;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        r3a::LogSetSink([](const char*, void*) {}, nullptr);
        return true;
    }();
    (void)quiet;

    const std::vector<KelvraDataConfig> rows = ReadRows(data, size);
    KelvraConfig::getInstance().ResetForTesting();
    KelvraDataConfigHolder::ResetForTesting();
    KelvraDataConfigHolder::Services services;
    services.loadConfig = [&rows](const std::function<void(const KelvraDataConfig&)>& each) {
        for (const KelvraDataConfig& row : rows) {
            each(row);
        }
    };
    KelvraDataConfigHolder::setServices(services);
    KelvraDataConfigHolder* holder = KelvraDataConfigHolder::initSingleton(nullptr);

    if (!KelvraConfig::isKnownStrategy(KelvraConfig::getInstance().reportStrategy())) {
        abort();
    }
    for (uint32_t type : {KelvraDataConfig::kTypeSdk, KelvraDataConfig::kTypeApp}) {
        const auto held = holder->getConfig(type);
        if (!held) {
            continue;
        }
        bool given = false;
        for (const KelvraDataConfig& row : rows) {
            given = given || (row.type() == type && row.version() == held->version() && row.content() == held->content());
        }
        if (!given) {
            abort();
        }
    }
    Json::Value dict(Json::objectValue);
    holder->encode(dict);
    const std::optional<Json::Value> again = kelvra::ReadJson(kelvra::WriteJson(dict), nullptr);
    if (!again || !(*again)["cfg"].isObject()) {
        abort();
    }
    (void)KelvraConfig::getInstance().getCustomProperty("k", Json::Value());
    KelvraDataConfigHolder::ResetForTesting();
    return 0;
}
