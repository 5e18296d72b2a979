// speedstore_fixture DIR: writes the record store DIR/.analytics.db of the speed record dump test.
// Every record's bytes are written out by hand from the record layouts; the store only enciphers
// them and fills the plain columns.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AnaSqlitePersistHandler.h"
#include "AnalyticsPersistObject.h"

namespace {

// A stored row with given bytes.
class FixtureRecord : public AnalyticsPersistObject {
public:
    FixtureRecord(int32_t type, int64_t time, const std::string& hex) : mBytes(FromHex(hex)) {
        setType(type);
        setTime(time);
    }

    std::optional<std::vector<uint8_t>> encodeData() override { return mBytes; }

private:
    static std::vector<uint8_t> FromHex(const std::string& hex) {
        std::vector<uint8_t> bytes;
        for (size_t i = 0; i + 1 < hex.size();) {
            if (hex[i] == ' ') {
                ++i;
                continue;
            }
            bytes.push_back(static_cast<uint8_t>(std::strtoul(hex.substr(i, 2).c_str(), nullptr, 16)));
            i += 2;
        }
        return bytes;
    }

    std::vector<uint8_t> mBytes;
};

// A target set: ip "10.0.0.1" port 7 protocol 1; URL "http://a" (protocol 0); domain "http://b"
// protocol 1; host "http://h" at "1.2.3.4" port 8080, url "/".
const char* const kTargets = "09 00 01 0A 06 08 31 30 2E 30 2E 30 2E 31 10 07 20 01 0B "
                             "19 00 01 06 08 68 74 74 70 3A 2F 2F 61 "
                             "29 00 01 0A 06 08 68 74 74 70 3A 2F 2F 62 10 01 0B "
                             "39 00 01 0A 06 07 31 2E 32 2E 33 2E 34 11 1F 90 26 01 2F "
                             "36 08 68 74 74 70 3A 2F 2F 68 0B";
// An IP result: "W", "", "1.2.3.4", port 80, connect 12, time 1700000000000, send -1, wait 300,
// read 70000, protocol 1, result -10006, error bytes AB CD.
const char* const kIpResult = "06 01 57 16 00 26 07 31 2E 32 2E 33 2E 34 30 50 40 0C "
                              "53 00 00 01 8B CF E5 68 00 60 FF 71 01 2C 82 00 01 11 70 "
                              "90 01 A1 D8 EA BD 00 00 02 AB CD";
// A domain result: "W", "", "h", dns 1, tcp 2, send 3, wait 5, receive 4, "10.0.0.9",
// "10.0.0.53", time 6, protocol 0, spare 0, no spare bytes.
const char* const kDomainResult = "06 01 57 16 00 26 01 68 30 01 40 02 50 03 60 05 70 04 "
                                  "86 08 31 30 2E 30 2E 30 2E 39 96 09 31 30 2E 30 2E 30 2E 35 33 "
                                  "A0 06 BC CC DD 00 0C";
// The host result's own tags: "1.2.3.4", "/x" and port 80 (two-byte heads at 15 and 16).
const char* const kHostTail = "E6 07 31 2E 32 2E 33 2E 34 F6 0F 02 2F 78 F0 10 50";
// An IP result that lacks its test time (tag 5), and a domain result whose name is not UTF-8.
const char* const kIpWithoutTime = "06 00 16 00 26 00 3C 4C";
const char* const kDomainNotUtf8 = "06 00 16 00 26 02 C3 28 3C 4C 5C 6C 7C AC";

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: speedstore_fixture DIR\n");
        return 2;
    }
    // A store left by an earlier run would add its rows to these.
    std::remove((std::string(argv[1]) + "/" + AnaSqlitePersistHandler::kDBFileName).c_str());
    AnaSqlitePersistHandler store(argv[1]);
    if (!store.initDB(nullptr)) {
        std::fprintf(stderr, "speedstore_fixture: cannot make the store in %s\n", argv[1]);
        return 1;
    }
    const AnaSqlitePersistHandler::Records records = {
        std::make_shared<FixtureRecord>(201, 0, kTargets),
        std::make_shared<FixtureRecord>(0, 1700000000000LL, kIpResult),
        std::make_shared<FixtureRecord>(1, 6, kDomainResult),
        std::make_shared<FixtureRecord>(5, 6, std::string(kDomainResult) + " " + kHostTail),
        std::make_shared<FixtureRecord>(0, 7, kIpWithoutTime),
        std::make_shared<FixtureRecord>(1, 8, kDomainNotUtf8),
    };
    if (!store.saveObjects(records, nullptr)) {
        std::fprintf(stderr, "speedstore_fixture: cannot write the records\n");
        return 1;
    }
    return 0;
}
