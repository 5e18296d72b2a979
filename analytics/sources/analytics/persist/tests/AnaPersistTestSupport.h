/*
 * Gives the persist tests a simple record whose bytes are predictable, and a second way into the
 * store's file that bypasses the handler. RegisterTestTypes has to run before the handler can
 * rebuild such records from rows, and MakeRecord fills one in for saving. RawDatabase then reads
 * or alters the same rows with plain SQL, so a test can check what was really written or plant a
 * bad blob.
 */
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AnalyticsPersistObject.h"
#include "AnalyticsPersistObjectRegister.h"
#include "QuellInputStream.h"
#include "QuellOutputStream.h"

namespace persisttest {

// Persist types no record class of the client uses; 4 stays unregistered.
constexpr int32_t kTestType = 61;
constexpr int32_t kOtherTestType = 62;
constexpr int32_t kUnregisteredType = 4;

// A record with a text at tag 0 and a number at tag 1; it can be told to have no bytes, and to
// call a hook while it gives them.
class TestRecord : public AnalyticsPersistObject {
public:
    // The hook runs before encodable is looked at, so a record without bytes still reports that
    // its turn in a batch came.
    std::optional<std::vector<uint8_t>> encodeData() override {
        if (onEncode) {
            onEncode();
        }
        if (!encodable) {
            return std::nullopt;
        }
        analyticsvmr::QuellOutputStream out;
        out.write(text, 0);
        out.write(number, 1);
        return out.getBytes();
    }
    // Reads the tags in the order encodeData wrote them. There is no false return here, so bytes
    // that do not fit have to be reported by the reads themselves.
    bool setEncodeData(const std::vector<uint8_t>& data) override {
        analyticsvmr::QuellInputStream in(data.data(), data.size());
        in.read(text, 0, true);
        in.read(number, 1, true);
        return true;
    }

    std::string text;
    int32_t number = 0;
    bool encodable = true;
    std::function<void()> onEncode;
};

inline void RegisterTestTypes() {
    for (int32_t type : {kTestType, kOtherTestType}) {
        // The factory makes a fresh TestRecord for both types, which is what lets the tests cast a
        // record read back with static_cast.
        AnalyticsPersistObjectRegister::sharedInstance()->registPersisteObjectType(
            [] { return std::make_shared<TestRecord>(); }, type);
    }
}

// The id is left unset, since the store assigns it on insert; the default priority 2 is a low one.
inline std::shared_ptr<TestRecord> MakeRecord(int32_t type, const std::string& text, int32_t number = 0,
                                              int32_t priority = 2) {
    auto record = std::make_shared<TestRecord>();
    record->setType(type);
    record->setPriority(priority);
    record->text = text;
    record->number = number;
    return record;
}

// A connection of its own to a store's file, as the command-line tool would open it.
class RawDatabase {
public:
    // Without the create flag a wrong path does not leave a new empty database behind.
    explicit RawDatabase(const std::string& file) {
        sqlite3_open_v2(file.c_str(), &mDb, SQLITE_OPEN_READWRITE, nullptr);
    }
    ~RawDatabase() { sqlite3_close(mDb); }
    RawDatabase(const RawDatabase&) = delete;
    RawDatabase& operator=(const RawDatabase&) = delete;

    // The first column of every row of sql, as text ("" for NULL).
    std::vector<std::string> Column(const std::string& sql) const {
        std::vector<std::string> values;
        sqlite3_stmt* statement = nullptr;
        // A statement that does not prepare gives an empty list. Statements without rows, such as
        // a drop table, also run here, on the first step.
        if (sqlite3_prepare_v2(mDb, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW) {
                const auto* text = sqlite3_column_text(statement, 0);
                values.emplace_back(text != nullptr ? reinterpret_cast<const char*>(text) : "");
            }
        }
        sqlite3_finalize(statement);
        return values;
    }
    // Gives -1 when the query itself fails, for example without the table, so that this differs
    // from a count of 0.
    int64_t Count(const std::string& where = "1=1") const {
        auto values = Column("select count(*) from ana_persist where " + where);
        return values.empty() ? -1 : std::stoll(values[0]);
    }
    std::vector<uint8_t> Blob(int64_t id) const {
        std::vector<uint8_t> bytes;
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(mDb, "select encodeData from ana_persist where id = ?", -1, &statement, nullptr);
        sqlite3_bind_int64(statement, 1, id);
        if (sqlite3_step(statement) == SQLITE_ROW) {
            const auto* data = static_cast<const uint8_t*>(sqlite3_column_blob(statement, 0));
            // The bytes are copied out here because SQLite's pointer ends with the statement.
            bytes.assign(data, data + sqlite3_column_bytes(statement, 0));
        }
        sqlite3_finalize(statement);
        return bytes;
    }
    // Only the blob changes; encLength keeps the value of the original bytes.
    void SetBlob(int64_t id, const std::vector<uint8_t>& bytes) const {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(mDb, "update ana_persist set encodeData = ? where id = ?", -1, &statement,
                           nullptr);
        sqlite3_bind_blob(statement, 1, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(statement, 2, id);
        sqlite3_step(statement);
        sqlite3_finalize(statement);
    }

private:
    // Owned by this object; copying is deleted so that the connection is closed once.
    sqlite3* mDb = nullptr;
};

} // namespace persisttest
