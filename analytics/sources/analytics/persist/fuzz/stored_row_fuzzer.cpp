// Feeds arbitrary bytes to the record store's row reader. The first byte chooses the row's blob:
// the rest as stored bytes (which must decipher first), or the rest enciphered with the store key
// (so that the record's decoder sees arbitrary plain bytes); the second byte chooses a registered
// or an unregistered type. Every row must come back as a record, or be deleted or left with an
// error, never read past its bytes.
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AnaCipherKeys.h"
#include "AnaEncryptUtil.h"
#include "AnaErrorPopulator.h"
#include "AnaSqlitePersistHandler.h"
#include "AnalyticsPersistObject.h"
#include "AnalyticsPersistObjectRegister.h"
#include "QuellInputStream.h"
#include "r3aLog.h"

namespace {

constexpr int32_t kFuzzType = 61;

// A record reading one field of each kind the client's records have.
class FuzzRecord : public AnalyticsPersistObject {
public:
    bool setEncodeData(const std::vector<uint8_t>& data) override {
        analyticsvmr::QuellInputStream in(data.data(), data.size());
        in.read(number, 0, true);
        in.read(text, 1, false);
        in.read(list, 2, false);
        in.read(map, 3, false);
        return !text.empty() || number != 0;
    }

    int64_t number = 0;
    std::string text;
    std::vector<int32_t> list;
    std::map<std::string, std::string> map;
};

void QuietLog(const char*, void*) {}

struct Fixture {
    Fixture() {
        r3a::LogSetSink(QuietLog, nullptr);
        AnalyticsPersistObjectRegister::sharedInstance()->registPersisteObjectType(
            [] { return std::make_shared<FuzzRecord>(); }, kFuzzType);
        char pattern[] = "/tmp/stored_row_fuzzer.XXXXXX";
        if (mkdtemp(pattern) == nullptr) {
            abort();
        }
        dir = pattern;
        store = std::make_unique<AnaSqlitePersistHandler>(dir);
        store->initDB(nullptr);
        store->executeUpdateSQL("PRAGMA synchronous=OFF", nullptr);
        sqlite3_open_v2((store->getDBPath() + "/" + AnaSqlitePersistHandler::kDBFileName).c_str(), &raw,
                        SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(raw, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(raw,
                           "insert into ana_persist (type,priority,time,encodeData,encLength,count,md5) "
                           "values (?,2,0,?,?,0,0)",
                           -1, &insert, nullptr);
    }

    ~Fixture() {
        sqlite3_finalize(insert);
        sqlite3_close(raw);
        store.reset();
        std::remove((dir + "/" + AnaSqlitePersistHandler::kDBFileName).c_str());
        rmdir(dir.c_str());
    }

    std::string dir;
    std::unique_ptr<AnaSqlitePersistHandler> store;
    sqlite3* raw = nullptr;
    sqlite3_stmt* insert = nullptr;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Fixture fixture;
    if (size < 2) {
        return 0;
    }
    std::vector<uint8_t> blob(data + 2, data + size);
    if (data[0] & 1) {
        auto sealed = AnaEncryptUtil::enCryptDES(blob, AnaCipherKeys::StoreKey());
        if (!sealed) {
            return 0;
        }
        blob = std::move(*sealed);
    }
    const int32_t type = (data[1] & 1) ? kFuzzType : 4;
    sqlite3_bind_int(fixture.insert, 1, type);
    sqlite3_bind_blob(fixture.insert, 2, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(fixture.insert, 3, static_cast<int>(blob.size()));
    sqlite3_step(fixture.insert);
    sqlite3_reset(fixture.insert);
    const int32_t id = static_cast<int32_t>(sqlite3_last_insert_rowid(fixture.raw));

    AnaError error;
    fixture.store->getObjectById(id, &error);
    fixture.store->getObjectsWithCount(4, &error);
    sqlite3_exec(fixture.raw, "delete from ana_persist", nullptr, nullptr, nullptr);
    return 0;
}
