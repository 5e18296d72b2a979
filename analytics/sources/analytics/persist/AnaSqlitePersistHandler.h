#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "AnaPersistCondition.h"

struct AnaError;
class AnalyticsPersistObject;
struct sqlite3;
struct sqlite3_stmt;

/// The analytics client's one record store: every record is a row of the table "ana_persist" in
/// the file ".analytics.db", its base fields in plain columns and its own encoding, DES-enciphered
/// with the store key, in a blob. A row that does not decipher or decode is deleted when read.
/// Every operation runs under the store's own (re-entrant) lock and reports failures through its
/// result and an error of the client's domain (2 unreadable row, 3 closed store or no type list,
/// 4 statement or cipher failure, 5 invalid argument).
///
/// Conditions name only the columns "id", "type", "priority", "time", "count", "md5" and
/// "encLength" and the keys "limit" and "order by"; their values are bound as statement parameters,
/// never written into the statement's text.
class AnaSqlitePersistHandler {
public:
    using Record = std::shared_ptr<AnalyticsPersistObject>;
    using Records = std::vector<Record>;

    static constexpr const char* kDBFileName = ".analytics.db";
    static constexpr const char* kTableName = "ana_persist";
    static constexpr const char* kCreateTableSQL =
        "create table if not exists ana_persist (id integer primary key, type integer, priority "
        "integer,encLength integer,time integer, count integer, md5 integer, encodeData blob)";

    /// A store of its own on dbDirectory (the home's Documents when empty), closed; the process
    /// shares the one of getDefaultHandler.
    explicit AnaSqlitePersistHandler(std::string dbDirectory = std::string());
    ~AnaSqlitePersistHandler();
    AnaSqlitePersistHandler(const AnaSqlitePersistHandler&) = delete;
    AnaSqlitePersistHandler& operator=(const AnaSqlitePersistHandler&) = delete;

    /// The shared store, created when missing; nothing is opened.
    static AnaSqlitePersistHandler* getDefaultHandlerWithOutInitDB();
    /// The shared store, opened (and its version checked) when it is not; returned even when the
    /// open failed.
    static AnaSqlitePersistHandler* getDefaultHandler();
    /// A new empty record of the class registered for the type, its type set; null when none.
    static Record getPersistObjectByType(int32_t type);

    /// Fills the directory (the home's Documents, made when missing) and the file when unset;
    /// 0, or -1 when no directory is known.
    int32_t initDBFile(AnaError* error);
    std::string getDBPath();
    /// A new existing directory for later opens; the open connection stays on the old file.
    bool setDBPathStr(const std::string& dbPath);
    /// setDBPathStr, then the store reopened on the new file.
    bool resetDBWithNewPath(const std::string& dbPath, AnaError* error);
    /// Opens the file (mode 0600), applies the settings and makes the table.
    bool initDB(AnaError* error);
    /// Closes an open connection; always true.
    bool closeDB(AnaError* error);
    bool isInited();
    /// Drops and rebuilds the table when the application version changed; once per store.
    void checkDBEnv();
    /// checkDBEnv with the answer to whether the application version changed; `upgraded` says an
    /// earlier version had run here (a fresh home builds its table without a word).
    void checkDBEnv(bool versionChanged, bool upgraded = false);
    bool buildDBTables(AnaError* error);
    bool dropDBTables(AnaError* error);
    bool rebuildDBTables(AnaError* error);
    bool executeUpdateSQL(const std::string& sql, AnaError* error);
    bool tableExists(const std::string& tableName);

    /// Inserts the record of a registered type; the record takes its new row id.
    bool saveObject(const Record& record, AnaError* error);
    /// Replaces the record's row; a record that was never stored (id 0) is inserted instead.
    bool updateObject(const Record& record, AnaError* error);
    Record getObjectById(int32_t id, AnaError* error);
    /// Inserts the records in one transaction, each taking its row id. A record without bytes is
    /// left out and the others stored (false); a failing insert stores none of them.
    bool saveObjects(const Records& records, AnaError* error);
    bool deleteObjectById(int32_t id, AnaError* error);
    bool deleteObjectsByIds(const std::vector<int32_t>& ids, AnaError* error);
    bool deleteObjects(const Records& records, AnaError* error);
    bool deleteObjectsByType(int32_t type, AnaError* error);
    /// -1 on failure.
    int32_t getObjectCount(AnaError* error);
    std::optional<Records> getObjectsWithCount(int32_t count, AnaError* error);
    int32_t getObjectCountOfType(int32_t type, AnaError* error);
    std::optional<Records> getObjectsWithCountOfType(int32_t type, int32_t count, AnaError* error);
    int32_t getObjectCountOfTypes(const std::vector<int32_t>& types, AnaError* error);
    std::optional<Records> getObjectsWithCountOfTypes(const std::vector<int32_t>& types, int32_t count,
                                                      AnaError* error);
    std::optional<Records> getObjectsByCondition(const AnaPersistCondition& condition, AnaError* error);
    /// 0 when the store is closed or the condition is refused, -1 without a row.
    int32_t getObjectcountsByCondition(const AnaPersistCondition& condition, AnaError* error);
    /// Deletes the rows older than seven days.
    bool cleanExpireDatas(AnaError* error);

private:
    struct Query;

    bool insertRecord(const Record& record, bool replace, AnaError* error);
    /// The condition's text after head, its values appended to query's parameters.
    bool createQuerySqlByCondition(const AnaPersistCondition& condition, const std::string& head,
                                   Query& query, AnaError* error);
    bool createPropSQL(const AnaPersistValue& value, const std::string& prop, Query& query, AnaError* error);
    bool createSqlByArray(const std::vector<AnaPersistScalar>& values, const std::string& prop,
                          const std::string& op, Query& query, AnaError* error);
    bool createSqlByAnaRangey(const ANAPersistPropRange& range, const std::string& prop, Query& query,
                              AnaError* error);
    Record getPersistObjectFromResultSet(sqlite3_stmt* statement, AnaError* error);
    /// Runs a select of whole rows; the records of the rows that restore.
    std::optional<Records> selectRecords(const Query& query, const char* cipherFailure, AnaError* error);
    /// Steps the prepared select and collects the rows that restore.
    Records collectRows(sqlite3_stmt* statement, AnaError* error);
    int32_t countRows(const std::string& sql, const std::vector<int32_t>& params, AnaError* error);
    bool deleteByIdList(const std::vector<int64_t>& ids, AnaError* error);
    bool runDelete(const std::string& sql, const std::vector<int64_t>& params, const char* prepareFailure,
                   const char* stepFailure, AnaError* error);

    std::recursive_mutex mMutex;
    std::string mAnaDbPath;
    std::string mDbFile;
    sqlite3* mDatabase = nullptr;
    bool mIsInited = false;
    bool mVersionChecked = false;
};
