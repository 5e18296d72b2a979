/*
 * Keeps analytics records as encrypted rows of one SQLite table and restores them as objects of
 * their registered type. The store's path is worked out first, then initDB opens the file and
 * makes the table; until that has happened, reads, writes and deletes are refused. Writing encodes
 * a record, encrypts the bytes and binds them beside unencrypted columns that queries can filter
 * on; reading goes the other way, through the factory registered for the row's type. Condition
 * lists become a Query, whose text and parameters grow in step. Database work runs under the
 * handler's recursive mutex, because the operations call one another.
 */
#include "AnaSqlitePersistHandler.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "AnaCipherKeys.h"
#include "AnaEncrypt.h"
#include "AnaEncryptUtil.h"
#include "AnaErrorPopulator.h"
#include "AnaModel.h"
#include "AnaSqliteStore.h"
#include "AnaWallClock.h"
#include "AnalyticsPersistObject.h"
#include "AnalyticsPersistObjectRegister.h"
#include "QuellDecodeException.h"
#include "r3aFile.h"
#include "r3aLog.h"

namespace {

using AnaErrorCode::kInvalidArgument;
using AnaErrorCode::kRestoreFailed;
using AnaErrorCode::kStatementFailed;
using AnaErrorCode::kStoreNotOpen;

// The algorithm number given to getEncrypt for writing and for reading alike. Rows sealed under
// another algorithm may fail to decrypt, and a row that fails to decrypt is deleted when it is
// read.
constexpr int kDESAlgorithm = 1;
// Seven days: 7 * 24 * 3600 = 604800. cleanExpireDatas multiplies it by 1000 before comparing it
// with a record's time.
constexpr int64_t kExpireSeconds = 604800;

// Names no id, so SQLite assigns one, which the writers read back with sqlite3_last_insert_rowid.
// The seven parameters are bound by position in insertRecord and saveObjects, so a change of
// column order has to be made in both. The table's name is spelled out here and in the statements
// below, while creating and dropping go by kTableName; the two must agree.
constexpr const char* kInsertSQL =
    "insert into ana_persist (type,priority,time,encodeData,encLength,count,md5) values (?,?,?,?,?,?,?)";
// The same columns with the id in front, which shifts the other parameters by one; insertRecord
// counts its index upwards for that reason.
constexpr const char* kReplaceSQL =
    "replace into ana_persist (id,type,priority,time,encodeData,encLength,count,md5) values "
    "(?,?,?,?,?,?,?,?)";
// getPersistObjectFromResultSet reads these columns by number, 0 for id up to 7 for md5, so their
// order is fixed. The text ends in "where", so a condition has to follow.
constexpr const char* kSelectHead =
    "select id,type,priority,time,encodeData,encLength,count,md5 from ana_persist where ";
constexpr const char* kCountHead = "select count(*) from ana_persist where ";
// A condition has to follow: with nothing after the "and", the statement does not parse and no row
// is deleted.
constexpr const char* kDeleteHead = "delete from ana_persist where 1=1 and ";
constexpr const char* kDatabaseNil = "database is nil";

// The columns a condition may name; anything else would be written into the statement's text.
constexpr const char* kConditionColumns[] = {"id", "type", "priority", "time", "count", "md5", "encLength"};

// The match is exact and case-sensitive. The encrypted column encodeData is not in the list, so a
// condition on it is refused.
bool IsConditionColumn(const std::string& name) {
    for (const char* column : kConditionColumns) {
        if (name == column) {
            return true;
        }
    }
    return false;
}

// Finalizes a prepared statement on every way out of the operation that prepared it.
class Statement {
public:
    // A failed prepare leaves the statement null, so the object tests false; callers check that
    // before they bind or step.
    Statement(sqlite3* db, const std::string& sql) {
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &mStatement, nullptr) != SQLITE_OK) {
            sqlite3_finalize(mStatement);
            mStatement = nullptr;
        }
    }
    // Finalizing a null statement does nothing, so a failed prepare needs no special case. In the
    // operations that take the handler's lock, the Statement is declared after the lock and is
    // therefore finalized before the mutex is released.
    ~Statement() { sqlite3_finalize(mStatement); }
    // Two copies would finalize the same statement twice.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    sqlite3_stmt* get() const { return mStatement; }
    explicit operator bool() const { return mStatement != nullptr; }

private:
    sqlite3_stmt* mStatement = nullptr;
};

// Builds the type filter as text: {3, 5} gives "type = 3 or type = 5", give or take spaces. There
// are no brackets around it, so it may stand alone after "where" but must not be joined to another
// condition with "and". An empty list gives empty text, which is why the callers refuse one first.
std::string TypeList(const std::vector<int32_t>& types) {
    std::string text;
    for (size_t i = 0; i < types.size(); ++i) {
        text += (i == 0 ? " type = " : " or type = ") + std::to_string(types[i]) + " ";
    }
    return text;
}

// Returns false so that a bool operation can report and leave in one statement; operations with
// another result type call it and then return their own failure value.
bool Fail(AnaError* error, int32_t code, const std::string& description) {
    AnaErrorPopulator::populateError(error, code, description);
    return false;
}

} // namespace

// A statement's text with its parameters in order, as the condition builders make it.
struct AnaSqlitePersistHandler::Query {
    // The text comes first and the parameters second because several callers fill a Query by
    // position in braces.
    std::string sql;
    // One entry for each "?" in sql, in the order in which the marks appear there; whoever appends
    // a mark appends its value too.
    std::vector<AnaPersistScalar> params;

    // SQLite numbers parameters from 1, so params[0] goes to index 1.
    void bindAll(sqlite3_stmt* statement) const {
        for (size_t i = 0; i < params.size(); ++i) {
            const int index = static_cast<int>(i) + 1;
            if (const auto* text = std::get_if<std::string>(&params[i])) {
                // SQLITE_TRANSIENT makes SQLite take its own copy, so the bound text does not
                // depend on how long the Query lives.
                sqlite3_bind_text(statement, index, text->c_str(), static_cast<int>(text->size()),
                                  SQLITE_TRANSIENT);
            } else {
                sqlite3_bind_int64(statement, index, std::get<int64_t>(params[i]));
            }
        }
    }
};

// Works out the file's path but opens nothing; the store cannot be used until initDB has run. An
// empty directory means the default folder chosen in initDBFile.
AnaSqlitePersistHandler::AnaSqlitePersistHandler(std::string dbDirectory)
    : mAnaDbPath(std::move(dbDirectory)) {
    initDBFile(nullptr);
}

AnaSqlitePersistHandler::~AnaSqlitePersistHandler() {
    closeDB(nullptr);
}

namespace {
// Guards the creation and the opening of the default handler. It is not recursive, and it is taken
// before a handler's own mutex, so code holding a handler's mutex must not ask for the default
// handler: two threads could then wait for each other.
std::mutex gPersistClassMutex;
}

// Gives the default handler without opening its store, for instance to set its folder first.
AnaSqlitePersistHandler* AnaSqlitePersistHandler::getDefaultHandlerWithOutInitDB() {
    std::lock_guard<std::mutex> lock(gPersistClassMutex);
    // Allocated once and not deleted, so the pointer stays valid up to the end of the process,
    // even for threads still running while statics are destroyed.
    static AnaSqlitePersistHandler* instance = new AnaSqlitePersistHandler();
    return instance;
}

// Opens the store if it is not open, so a call after closeDB opens it again. The handler is
// returned even when opening failed; its operations then report that the database is nil, and the
// next call here tries again.
AnaSqlitePersistHandler* AnaSqlitePersistHandler::getDefaultHandler() {
    AnaSqlitePersistHandler* handler = getDefaultHandlerWithOutInitDB();
    // Taken only after getDefaultHandlerWithOutInitDB has returned, since that call locks the same
    // non-recursive mutex and would otherwise deadlock.
    std::lock_guard<std::mutex> lock(gPersistClassMutex);
    if (!handler->isInited()) {
        AnaError error;
        if (!handler->initDB(&error)) {
            r3aLog("ERROR: init db failed ");
            if (error.code != 0) {
                r3aLog("ERROR: init db with err %s", error.description.c_str());
            }
        }
        // Has to follow initDB, because the check does nothing while the store is not open.
        handler->checkDBEnv();
    }
    return handler;
}

// Makes an empty record of the class registered for the type, or null when there is no factory or
// the factory yields nothing.
AnaSqlitePersistHandler::Record AnaSqlitePersistHandler::getPersistObjectByType(int32_t type) {
    AnalyticsPersistObjectRegister::Factory factory =
        AnalyticsPersistObjectRegister::sharedInstance()->getPersistObjectType(type);
    if (!factory) {
        r3aLog("ERROR: did not find peresist object type in AnalyticsPersistObjectRegister");
        return nullptr;
    }
    Record record = factory();
    if (!record) {
        r3aLog("ERROR: class get from AnalyticsPersistObjectRegister is not sub class of "
               "AnalyticsPersistObject");
        return nullptr;
    }
    // Set here so that the record carries the type asked for, whatever its factory put in it.
    record->setType(type);
    return record;
}

// Settles the folder, then the file's path; returns 0 when a path is there and -1 when not. initDB
// does not call this and simply refuses while the path is empty, so the path has to be settled
// beforehand, by the constructor or by setDBPathStr.
int32_t AnaSqlitePersistHandler::initDBFile(AnaError* error) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (mAnaDbPath.empty()) {
        const std::string home = r3a::GetUserDirectory();
        if (!home.empty()) {
            const std::string documents = home + "/Documents";
            // The default folder is adopted only if it exists or could be created; otherwise the
            // path stays empty and the call ends in the refusal below.
            if (r3aCreateDirectories(documents.c_str()) == 0) {
                mAnaDbPath = documents;
            }
        }
    }
    // A path already settled is kept. To move the store, setDBPathStr clears mDbFile first;
    // without that, this return would keep the old file.
    if (!mDbFile.empty()) {
        return 0;
    }
    if (mAnaDbPath.empty()) {
        r3aLog("Analytics: the store has no folder (the home's Documents folder is not there); nothing is recorded");
        AnaErrorPopulator::populateError(error, kInvalidArgument, "the store has no folder");
        return -1;
    }
    mDbFile = anastore::OwnStorePath(mAnaDbPath + "/" + kDBFileName, "Analytics");
    if (mDbFile.empty()) {
        AnaErrorPopulator::populateError(error, kStoreNotOpen, "no store of the user's own");
        return -1;
    }
    return 0;
}

// The folder, not the database file inside it.
std::string AnaSqlitePersistHandler::getDBPath() {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mAnaDbPath;
}

// Changes where the store will be opened next. A connection that is already open stays on the old
// file until it is closed; resetDBWithNewPath does the whole move.
bool AnaSqlitePersistHandler::setDBPathStr(const std::string& dbPath) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (dbPath.empty()) {
        r3aLog("ERROR: must set not nil dbpath");
        return false;
    }
    struct stat info {};
    if (stat(dbPath.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        r3aLog("ERROR: Must set a directory for dbPAth");
        return false;
    }
    // The folder already in use also counts as a refusal, so false does not have to mean that the
    // path is bad.
    if (dbPath == mAnaDbPath) {
        return false;
    }
    mAnaDbPath = dbPath;
    mDbFile.clear();
    initDBFile(nullptr);
    return true;
}

// Moves to another folder by setting the path, closing the old file and opening the new one. The
// path is checked first, so a refused move leaves the current store open and in use. Rows are not
// carried over.
bool AnaSqlitePersistHandler::resetDBWithNewPath(const std::string& dbPath, AnaError* error) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (!setDBPathStr(dbPath)) {
        // The caller asked for a move: a refusal must not look like success to it.
        return Fail(error, kInvalidArgument, "resetDBWithNewPath: not a new existing directory");
    }
    // Besides closing the old file, this clears mIsInited, without which initDB would refuse as
    // already initialised.
    closeDB(error);
    return initDB(error);
}

// Opens the file, prepares the connection and makes the table if it is missing. Calling it on an
// open store is an error, not a no-op, so callers test isInited or close first.
bool AnaSqlitePersistHandler::initDB(AnaError* error) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (mIsInited) {
        r3aLog("ERROR: sqlite handler already initialed");
        return Fail(error, kInvalidArgument, "sqlite db already initialed");
    }
    if (mDatabase == nullptr) {
        if (mDbFile.empty()) {
            return Fail(error, kInvalidArgument, "the store has no folder");
        }
        // The records are the user's: the file is made private before SQLite first opens it
        // (SQLite gives its journals the file's own mode).
        const std::string file = mDbFile;
        mDatabase = anastore::OpenChecked(
            file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
            [&file] {
                // O_NOFOLLOW makes the open fail when the file's name is a symbolic link. Without
                // O_EXCL an existing file is accepted, and 0600 applies only to a file created
                // here; the mode of an existing one is left as it is.
                const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
                // The descriptor has done its work once the file exists, so it is closed at once.
                // On failure nothing runs between open and the report, so errno still holds the
                // reason.
                if (fd >= 0) {
                    ::close(fd);
                } else {
                    anastore::TellStoreRefused(file, errno, "Analytics");
                }
                return fd >= 0;
            },
            "Analytics");
        if (mDatabase == nullptr) {
            return Fail(error, kStoreNotOpen, "the store could not be opened");
        }
        // A reader in another process (anadump, a test) holds the file's shared lock for a moment:
        // a write waits for it rather than failing at once.
        sqlite3_busy_timeout(mDatabase, 2000);
        executeUpdateSQL("PRAGMA encoding = \"UTF-8\"", error);
        executeUpdateSQL("PRAGMA auto_vacuum=1", error);
    }
    buildDBTables(error);
    mIsInited = true;
    return true;
}

// Returns true in every case, also when nothing was open. SQLite refuses to close a connection
// with unfinalized statements, so a Statement must not outlive the lock under which it was made.
bool AnaSqlitePersistHandler::closeDB(AnaError*) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (mDatabase != nullptr) {
        sqlite3_close(mDatabase);
        mDatabase = nullptr;
    }
    mIsInited = false;
    return true;
}

bool AnaSqlitePersistHandler::isInited() {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mIsInited;
}

// Takes the two flags from the application's model; the overload does the work and can be given
// any combination of them.
void AnaSqlitePersistHandler::checkDBEnv() {
    const AnaModel& model = AnaModel::getDefualtAnaModel();
    checkDBEnv(model.isVersionChanged(), model.isUpgrade());
}

// Drops and remakes the table when the application's version has changed, at most once for a
// handler. Only versionChanged decides; upgraded merely adds a log line, so a change that is not
// an upgrade empties the store as well.
void AnaSqlitePersistHandler::checkDBEnv(bool versionChanged, bool upgraded) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    // The version is that of the process: a reopening later in the same run (after the close on
    // going to the background) must keep the rows written since. A store that failed to open is
    // checked at its next open.
    if (mVersionChecked || !mIsInited) {
        return;
    }
    // Set before the version is looked at, so an unchanged version also uses up the one check.
    mVersionChecked = true;
    if (!versionChanged) {
        return;
    }
    if (upgraded) {
        r3aLog("Analytics: the application's version changed since its last start; its event store starts afresh");
    }
    AnaError error;
    if (!rebuildDBTables(&error) && error.code != 0) {
        r3aLog("ERROR: rebuild db got error :%s", error.description.c_str());
    }
}

// Does nothing when the table is there, so existing rows and their columns stay as they are; a
// changed kCreateTableSQL reaches an existing store only through rebuildDBTables.
bool AnaSqlitePersistHandler::buildDBTables(AnaError* error) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (tableExists(kTableName)) {
        return true;
    }
    return executeUpdateSQL(kCreateTableSQL, error);
}

bool AnaSqlitePersistHandler::dropDBTables(AnaError* error) {
    char sql[64];
    // The fixed text takes 21 characters and the terminator one, which leaves 42 of the 64 bytes
    // for the table's name; a longer one would be cut short by snprintf.
    std::snprintf(sql, sizeof sql, "%s%s", "drop table if exists ", kTableName);
    return executeUpdateSQL(sql, error);
}

// Empties the store by dropping the table and creating it anew; the rows in it are lost.
bool AnaSqlitePersistHandler::rebuildDBTables(AnaError* error) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    AnaError dropError;
    // A failed drop must end the call here: buildDBTables would find the old table, return true
    // and make a store still full of old rows look rebuilt.
    if (!dropDBTables(&dropError)) {
        r3aLog("ERROR: qdrop db got error :%s", dropError.description.c_str());
        AnaErrorPopulator::populateError(error, dropError.code, dropError.description);
        return false;
    }
    return buildDBTables(error);
}

// Runs a statement that has no parameters and whose rows, if any, are not wanted. It asks for an
// open database but not for mIsInited, since initDB uses it before that flag is set.
bool AnaSqlitePersistHandler::executeUpdateSQL(const std::string& sql, AnaError* error) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (mDatabase == nullptr) {
        return Fail(error, kStoreNotOpen, kDatabaseNil);
    }
    char* message = nullptr;
    if (sqlite3_exec(mDatabase, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        std::string description =
            "Failed to execute SQL '" + sql + "' with message '" + (message ? message : "") + "'.";
        // SQLite allocated the message, so it is freed here, after its text has been copied into
        // the description.
        sqlite3_free(message);
        return Fail(error, kStatementFailed, description);
    }
    return true;
}

bool AnaSqlitePersistHandler::tableExists(const std::string& tableName) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (mDatabase == nullptr) {
        return false;
    }
    Statement statement(mDatabase, "pragma table_info(" + tableName + ");");
    return statement && sqlite3_step(statement.get()) == SQLITE_ROW;
}

// Writes a single record for both saveObject and updateObject; replace chooses between them and
// also the wording of the errors. The record changes too: its encLength is set before the write,
// and a new row's id is set after it.
bool AnaSqlitePersistHandler::insertRecord(const Record& record, bool replace, AnaError* error) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (mDatabase == nullptr || !mIsInited) {
        return Fail(error, kStoreNotOpen, kDatabaseNil);
    }
    if (!record) {
        return Fail(error, kInvalidArgument, "analytics persist objects insert have object no matched ");
    }
    // A row of an unregistered type could not be turned back into an object, as
    // getPersistObjectByType would find no factory for it.
    if (!AnalyticsPersistObjectRegister::sharedInstance()->getPersistObjectType(record->type())) {
        return Fail(error, kInvalidArgument,
                    "unsupported persist type ,must regist in AnalyticsPersistObjectRegister");
    }
    const AnaEncrypt* cipher = AnaEncryptUtil::getEncrypt(kDESAlgorithm);
    if (cipher == nullptr) {
        return Fail(error, kInvalidArgument,
                    replace ? "updateObject get encypt util failed"
                            : "insert persist object get encypt util failed");
    }
    std::optional<std::vector<uint8_t>> plain = record->encodeData();
    if (!plain) {
        return Fail(error, kInvalidArgument, "analytics persist object insert got nil nsdata ");
    }
    std::optional<std::vector<uint8_t>> sealed = cipher->encrypt(*plain, AnaCipherKeys::StoreKey());
    if (!sealed) {
        return Fail(error, kStatementFailed, "analytics persist object encrypt nsdata failed");
    }
    // The length of the encrypted bytes, not of the encoded ones; it has to be set before the
    // statement reads it back for the encLength column.
    record->setEncLength(static_cast<int32_t>(sealed->size()));
    // A record that was never stored has no row to replace: writing row 0 would leave its real
    // row behind and clobber whatever else sits at 0.
    const bool asReplace = replace && record->id() != 0;
    Statement statement(mDatabase, asReplace ? kReplaceSQL : kInsertSQL);
    if (!statement) {
        return Fail(error, kStatementFailed,
                    replace ? "analytics persist object update sql pragram error"
                            : "analytics persist object insert sql pragram error");
    }
    sqlite3_stmt* s = statement.get();
    int index = 1;
    // With an id the values start at parameter 2, without one at parameter 1; the running index
    // keeps one list of binds right for both statements.
    if (asReplace) {
        sqlite3_bind_int(s, index++, record->id());
    }
    sqlite3_bind_int(s, index++, record->type());
    sqlite3_bind_int(s, index++, record->priority());
    sqlite3_bind_int64(s, index++, record->time());
    sqlite3_bind_blob(s, index++, sealed->data(), static_cast<int>(sealed->size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(s, index++, record->encLength());
    sqlite3_bind_int(s, index++, record->count());
    sqlite3_bind_int64(s, index++, record->md5());
    if (sqlite3_step(s) != SQLITE_DONE) {
        return Fail(error, kStatementFailed,
                    replace ? "analytics persist object update  sql meet sqlite error"
                            : "analytics persist object insert ip sql meet sqlite error");
    }
    // A replaced row keeps the id it was given; a fresh one takes the id SQLite assigned, so that
    // a later updateObject or deleteObjects finds the row.
    if (!asReplace) {
        record->setId(static_cast<int32_t>(sqlite3_last_insert_rowid(mDatabase)));
    }
    return true;
}

bool AnaSqlitePersistHandler::saveObject(const Record& record, AnaError* error) {
    return insertRecord(record, false, error);
}

bool AnaSqlitePersistHandler::updateObject(const Record& record, AnaError* error) {
    return insertRecord(record, true, error);
}

// Stores a batch in one transaction. True means that every record is stored. False covers two
// cases: the database failed and nothing of the batch was kept, or single records were left out
// and the rest committed. An empty batch succeeds without touching the file.
bool AnaSqlitePersistHandler::saveObjects(const Records& records, AnaError* error) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (mDatabase == nullptr || !mIsInited) {
        return Fail(error, kStoreNotOpen, kDatabaseNil);
    }
    if (records.empty()) {
        return true;
    }
    const AnaEncrypt* cipher = AnaEncryptUtil::getEncrypt(kDESAlgorithm);
    if (cipher == nullptr) {
        return Fail(error, kInvalidArgument, "insert persist objects get encypt util failed");
    }
    // Prepared once and used again for each record, which saves parsing the same text for every
    // row.
    Statement statement(mDatabase, kInsertSQL);
    if (!statement) {
        return Fail(error, kStatementFailed, "analytics persist object insert sql pragram error");
    }
    // One transaction: one commit (one sync of the file) per batch instead of one per record,
    // and a batch that fails half-way leaves no part of itself behind.
    if (sqlite3_exec(mDatabase, "begin immediate", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return Fail(error, kStatementFailed, "analytics persist object insert ip sql meet sqlite error");
    }
    const std::string key = AnaCipherKeys::StoreKey();
    std::vector<std::pair<Record, int64_t>> stored;
    // Turns false when a record is skipped but does not stop the loop; with {good, null, good} two
    // rows are committed and the result is false.
    bool whole = true;
    sqlite3_stmt* s = statement.get();
    for (const Record& record : records) {
        if (!record) {
            whole = Fail(error, kInvalidArgument, "analytics persist objects insert have object no matched ");
            continue;
        }
        // A record that cannot give its bytes is left out; the others of the batch are still good.
        std::optional<std::vector<uint8_t>> plain = record->encodeData();
        if (!plain) {
            whole = Fail(error, kInvalidArgument, "analytics persist object insert got nil nsdata ");
            continue;
        }
        std::optional<std::vector<uint8_t>> sealed = cipher->encrypt(*plain, key);
        if (!sealed) {
            whole = Fail(error, kStatementFailed, "analytics persist object encrypt nsdata failed");
            continue;
        }
        record->setEncLength(static_cast<int32_t>(sealed->size()));
        sqlite3_bind_int(s, 1, record->type());
        sqlite3_bind_int(s, 2, record->priority());
        sqlite3_bind_int64(s, 3, record->time());
        // SQLite copies the bytes, because sealed is gone at the end of this turn of the loop.
        sqlite3_bind_blob(s, 4, sealed->data(), static_cast<int>(sealed->size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(s, 5, record->encLength());
        sqlite3_bind_int(s, 6, record->count());
        sqlite3_bind_int64(s, 7, record->md5());
        if (sqlite3_step(s) != SQLITE_DONE) {
            sqlite3_exec(mDatabase, "rollback", nullptr, nullptr, nullptr);
            return Fail(error, kStatementFailed, "analytics persist object insert ip sql meet sqlite error");
        }
        // The id is only noted here. If a later step or the commit fails, the row is rolled back,
        // and a record already given its id would point to a row that does not exist.
        stored.emplace_back(record, sqlite3_last_insert_rowid(mDatabase));
        // A statement that has been stepped must be reset before it can be bound again. The old
        // bindings survive the reset, but all seven are overwritten in the next turn.
        sqlite3_reset(s);
    }
    if (sqlite3_exec(mDatabase, "commit", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_exec(mDatabase, "rollback", nullptr, nullptr, nullptr);
        return Fail(error, kStatementFailed, "analytics persist object insert ip sql meet sqlite error");
    }
    // Reached only after the commit, when the rows are certain to be there.
    for (const auto& entry : stored) {
        entry.first->setId(static_cast<int32_t>(entry.second));
    }
    return whole;
}

// Turns the current row into a record: an object from the type's factory, the unencrypted columns,
// then the decrypted bytes handed to setEncodeData. A row that cannot be decrypted or decoded is
// deleted, so that it does not fail again on later reads; a row of unregistered type or without
// data gives null and stays. Callers hold the handler's mutex.
AnaSqlitePersistHandler::Record AnaSqlitePersistHandler::getPersistObjectFromResultSet(sqlite3_stmt* s,
                                                                                       AnaError* error) {
    const AnaEncrypt* cipher = AnaEncryptUtil::getEncrypt(kDESAlgorithm);
    if (cipher == nullptr) {
        Fail(error, kInvalidArgument, "getPersistObjectFromResultSet failed for :error get AnaEncryptUtil");
        return nullptr;
    }
    const int32_t id = sqlite3_column_int(s, 0);
    Record record = getPersistObjectByType(sqlite3_column_int(s, 1));
    if (!record) {
        Fail(error, kInvalidArgument, "getPersistObjectFromResultSet failed for : error type");
        return nullptr;
    }
    record->setId(id);
    record->setType(sqlite3_column_int(s, 1));
    record->setPriority(sqlite3_column_int(s, 2));
    record->setTime(sqlite3_column_int64(s, 3));
    record->setEncLength(sqlite3_column_int(s, 5));
    record->setCount(sqlite3_column_int(s, 6));
    record->setMd5(sqlite3_column_int64(s, 7));
    // The pointer belongs to SQLite and is good only until the statement moves on, so the bytes
    // are copied into a vector for decrypting. The size is asked for after the blob, the order
    // SQLite recommends.
    const auto* blob = static_cast<const uint8_t*>(sqlite3_column_blob(s, 4));
    const int size = sqlite3_column_bytes(s, 4);
    if (blob == nullptr || size <= 0) {
        Fail(error, kInvalidArgument, "getPersistObjectFromResultSet failed for : nil data");
        return nullptr;
    }
    std::optional<std::vector<uint8_t>> plain =
        cipher->decrypt(std::vector<uint8_t>(blob, blob + size), AnaCipherKeys::StoreKey());
    if (!plain) {
        Fail(error, kRestoreFailed, "getPersistObjectFromResultSet failed for : decrypt data");
        // Runs while the caller's select still stands on this row, and takes the mutex the caller
        // already holds, so the mutex has to be recursive. No error object is passed, so the
        // reason reported above is not replaced by one from the delete.
        deleteObjectById(id, nullptr);
        return nullptr;
    }
    // The bytes can be refused in two ways, by a false result or by a QuellDecodeException; both
    // end in the same clean-up. Other exceptions pass through to the caller.
    try {
        if (!record->setEncodeData(*plain)) {
            r3aLog("ERROR: setEncodeData got No result");
            Fail(error, kRestoreFailed,
                 "getPersistObjectFromResultSet failed for : in setEncodeData because setEncodeData got No "
                 "result");
            deleteObjectById(id, nullptr);
            return nullptr;
        }
    } catch (const analyticsvmr::QuellDecodeException& e) {
        Fail(error, kRestoreFailed,
             std::string("getPersistObjectFromResultSet failed for : in setEncodeData because ") + e.what());
        deleteObjectById(id, nullptr);
        return nullptr;
    }
    return record;
}

// Rows that cannot be restored are left out and the reading goes on, so the result can be shorter
// than the number of rows matched: 10 rows with 2 unreadable give 8 records. The error may then be
// filled in although records are returned.
AnaSqlitePersistHandler::Records AnaSqlitePersistHandler::collectRows(sqlite3_stmt* statement,
                                                                      AnaError* error) {
    Records records;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        if (Record record = getPersistObjectFromResultSet(statement, error)) {
            records.push_back(std::move(record));
        }
    }
    return records;
}

// Null has two meanings: with the error untouched, no row has this id; with an error reported, the
// store or the row could not be read.
AnaSqlitePersistHandler::Record AnaSqlitePersistHandler::getObjectById(int32_t id, AnaError* error) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (mDatabase == nullptr || !mIsInited) {
        Fail(error, kStoreNotOpen, kDatabaseNil);
        return nullptr;
    }
    if (AnaEncryptUtil::getEncrypt(kDESAlgorithm) == nullptr) {
        Fail(error, kInvalidArgument, "get persist object get encypt util failed");
        return nullptr;
    }
    Statement statement(mDatabase, std::string(kSelectHead) + " id = " + std::to_string(id) + " ");
    if (!statement) {
        Fail(error, kStatementFailed, "analytics persist object query sql pragram error");
        return nullptr;
    }
    Record found;
    while (sqlite3_step(statement.get()) == SQLITE_ROW) {
        found = getPersistObjectFromResultSet(statement.get(), error);
        if (!found) {
            return nullptr;
        }
    }
    return found;
}

// The common path of the deletes; the two texts let each caller name its own failure. A delete
// that matches no row still ends in SQLITE_DONE and counts as success.
bool AnaSqlitePersistHandler::runDelete(const std::string& sql, const std::vector<int64_t>& params,
                                        const char* prepareFailure, const char* stepFailure,
                                        AnaError* error) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (mDatabase == nullptr || !mIsInited) {
        return Fail(error, kStoreNotOpen, kDatabaseNil);
    }
    Statement statement(mDatabase, sql);
    if (!statement) {
        return Fail(error, kStatementFailed, prepareFailure);
    }
    for (size_t i = 0; i < params.size(); ++i) {
        sqlite3_bind_int64(statement.get(), static_cast<int>(i) + 1, params[i]);
    }
    if (sqlite3_step(statement.get()) != SQLITE_DONE) {
        return Fail(error, kStatementFailed, stepFailure);
    }
    return true;
}

bool AnaSqlitePersistHandler::deleteObjectById(int32_t id, AnaError* error) {
    return runDelete("delete from ana_persist where id = ? ", {id},
                     "analytics persist object delete sql pragram error",
                     "analytics persist object delete meet sqilte error", error);
}

// Writes the ids into the text: {4, 7, 9} gives "( id = 4 or id = 7 or id = 9 )". A single id
// needs its own branch, because the first turn of the loop opens a bracket and ends in "or", which
// only a later last id completes. The list must not be empty; both callers see to that.
bool AnaSqlitePersistHandler::deleteByIdList(const std::vector<int64_t>& ids, AnaError* error) {
    std::string sql = std::string(kDeleteHead) + " ";
    if (ids.size() == 1) {
        sql += " id = " + std::to_string(ids[0]) + " ";
    } else {
        for (size_t i = 0; i < ids.size(); ++i) {
            const std::string id = std::to_string(ids[i]);
            if (i == 0) {
                sql += " ( id = " + id + " or ";
            } else if (i + 1 < ids.size()) {
                sql += " id =  " + id + " or ";
            } else {
                sql += " id = " + id + " )";
            }
        }
    }
    return runDelete(sql, {}, "analytics persist objects delete sql pragram error",
                     "analytics persist objects delete meet sqilte error", error);
}

// An empty list is an error rather than a delete of nothing, unlike in saveObjects, where an empty
// batch succeeds.
bool AnaSqlitePersistHandler::deleteObjectsByIds(const std::vector<int32_t>& ids, AnaError* error) {
    if (ids.empty()) {
        return Fail(error, kInvalidArgument, "analytics persist objects delete,ids or count is nil");
    }
    return deleteByIdList(std::vector<int64_t>(ids.begin(), ids.end()), error);
}

// Deletes by id alone, so the other fields of the records do not matter. The whole list is checked
// before any statement runs: one null record means that nothing is deleted.
bool AnaSqlitePersistHandler::deleteObjects(const Records& records, AnaError* error) {
    if (records.empty()) {
        return Fail(error, kInvalidArgument, "analytics persist objects delete,src array is nnil");
    }
    std::vector<int64_t> ids;
    for (const Record& record : records) {
        if (!record) {
            return Fail(error, kInvalidArgument,
                        "deleteObjectsByIds:arr have object that not instance of AnalyticsPersistObject");
        }
        ids.push_back(record->id());
    }
    return deleteByIdList(ids, error);
}

bool AnaSqlitePersistHandler::deleteObjectsByType(int32_t type, AnaError* error) {
    return runDelete(std::string(kDeleteHead) + "  type = " + std::to_string(type) + " ", {},
                     "deleteObjectsByType: delete sql pragram error",
                     "deleteObjectsByType: delete meet sqilte error", error);
}

// Deletes rows older than seven days. With the clock at 1000000000 ms the cut-off is 1000000000 -
// 604800000 = 395200000; a row of exactly that time stays, as the comparison is strict.
bool AnaSqlitePersistHandler::cleanExpireDatas(AnaError* error) {
    // Records carry their time in milliseconds; a cut-off in seconds would never match a row.
    const int64_t cutoffMs = AnaWallClock::nowMs() - kExpireSeconds * 1000;
    return runDelete("delete from ana_persist where time < ?", {cutoffMs},
                     "analytics persist object clean expire date sql pragram error",
                     "analytics persist object clean expire date meet sqilte error", error);
}

// Returns -1 when the rows could not be counted, so that callers can tell this from 0, an empty
// result. The sql must select a single number.
int32_t AnaSqlitePersistHandler::countRows(const std::string& sql, const std::vector<int32_t>& params,
                                           AnaError* error) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (mDatabase == nullptr || !mIsInited) {
        Fail(error, kStoreNotOpen, kDatabaseNil);
        return -1;
    }
    Statement statement(mDatabase, sql);
    if (!statement) {
        Fail(error, kStatementFailed, "analytics persist object count query sql pragram error");
        return -1;
    }
    for (size_t i = 0; i < params.size(); ++i) {
        sqlite3_bind_int(statement.get(), static_cast<int>(i) + 1, params[i]);
    }
    if (sqlite3_step(statement.get()) != SQLITE_ROW) {
        return -1;
    }
    return sqlite3_column_int(statement.get(), 0);
}

int32_t AnaSqlitePersistHandler::getObjectCount(AnaError* error) {
    return countRows("select count(*) from ana_persist", {}, error);
}

int32_t AnaSqlitePersistHandler::getObjectCountOfType(int32_t type, AnaError* error) {
    return countRows("select count(*) from ana_persist where type = ? ", {type}, error);
}

// An empty list is refused with -1, since the text would otherwise end in "where".
int32_t AnaSqlitePersistHandler::getObjectCountOfTypes(const std::vector<int32_t>& types, AnaError* error) {
    if (types.empty()) {
        Fail(error, kStoreNotOpen, "must set one typs");
        return -1;
    }
    return countRows(kCountHead + TypeList(types), {}, error);
}

// Runs a select whose columns are those of kSelectHead. No value means that the query could not be
// run; an empty list means that it ran and gave no readable record.
std::optional<AnaSqlitePersistHandler::Records>
AnaSqlitePersistHandler::selectRecords(const Query& query, const char* cipherFailure, AnaError* error) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (mDatabase == nullptr || !mIsInited) {
        Fail(error, kStoreNotOpen, kDatabaseNil);
        return std::nullopt;
    }
    // Checked once before the query, so that a missing cipher is reported as a failure of the call
    // and not as an empty list with each row failing by itself.
    if (AnaEncryptUtil::getEncrypt(kDESAlgorithm) == nullptr) {
        Fail(error, kInvalidArgument, cipherFailure);
        return std::nullopt;
    }
    Statement statement(mDatabase, query.sql);
    if (!statement) {
        Fail(error, kStatementFailed, "analytics persist object query sql pragram error");
        return std::nullopt;
    }
    query.bindAll(statement.get());
    return collectRows(statement.get(), error);
}

// Without an "order by", SQLite is free to choose which rows come and in what order. The column
// list is written out because kSelectHead ends in "where"; it must keep the same order.
std::optional<AnaSqlitePersistHandler::Records>
AnaSqlitePersistHandler::getObjectsWithCount(int32_t count, AnaError* error) {
    if (count < 1) {
        Fail(error, kInvalidArgument, "count must > 0");
        return std::nullopt;
    }
    return selectRecords(
        {"select id,type,priority,time,encodeData,encLength,count,md5 from ana_persist limit ?",
         {int64_t{count}}},
        "get persist objects get encypt util failed", error);
}

std::optional<AnaSqlitePersistHandler::Records>
AnaSqlitePersistHandler::getObjectsWithCountOfType(int32_t type, int32_t count, AnaError* error) {
    if (count < 1) {
        Fail(error, kInvalidArgument, "count must > 0");
        return std::nullopt;
    }
    // The parameters follow the marks in the text, the type first and then the count.
    return selectRecords({std::string(kSelectHead) + "type = ? limit ?", {int64_t{type}, int64_t{count}}},
                         "iget persist objects get encypt util failed", error);
}

std::optional<AnaSqlitePersistHandler::Records>
AnaSqlitePersistHandler::getObjectsWithCountOfTypes(const std::vector<int32_t>& types, int32_t count,
                                                    AnaError* error) {
    if (count < 1) {
        Fail(error, kInvalidArgument, "count must > 0");
        return std::nullopt;
    }
    if (types.empty()) {
        Fail(error, kStoreNotOpen, "must set one typs");
        return std::nullopt;
    }
    // The types are already in the text, so the count is the only parameter.
    return selectRecords({kSelectHead + TypeList(types) + " limit ?", {int64_t{count}}},
                         "get persist objects get encypt util failed", error);
}

// The mutex is held from the check to the end of the query, and selectRecords takes it again;
// another thread cannot close the store in between.
std::optional<AnaSqlitePersistHandler::Records>
AnaSqlitePersistHandler::getObjectsByCondition(const AnaPersistCondition& condition, AnaError* error) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (mDatabase == nullptr || !mIsInited) {
        Fail(error, kStoreNotOpen, kDatabaseNil);
        return std::nullopt;
    }
    Query query;
    // A separate error object, so that the reason can be logged even when the caller passed none.
    AnaError built;
    if (!createQuerySqlByCondition(condition, kSelectHead, query, &built)) {
        r3aLog("ERROR: getObjectsByCondition meet error:createQuerySqlByCondition failed for %s",
               built.description.c_str());
        AnaErrorPopulator::populateError(error, built.code, built.description);
        return std::nullopt;
    }
    return selectRecords(query, "getObjectsByCondition get encypt util failed", error);
}

// Counts with the same conditions as getObjectsByCondition. A closed store, a refused condition or
// a failed prepare gives 0, and a step without a row gives -1, so the result differs from
// countRows, where failures give -1.
int32_t AnaSqlitePersistHandler::getObjectcountsByCondition(const AnaPersistCondition& condition,
                                                            AnaError* error) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (mDatabase == nullptr || !mIsInited) {
        Fail(error, kStoreNotOpen, kDatabaseNil);
        return 0;
    }
    Query query;
    AnaError built;
    if (!createQuerySqlByCondition(condition, kCountHead, query, &built)) {
        r3aLog("ERROR: getObjectcountsByCondition meet error:createQuerySqlByCondition failed for %s",
               built.description.c_str());
        AnaErrorPopulator::populateError(error, built.code, built.description);
        return 0;
    }
    Statement statement(mDatabase, query.sql);
    if (!statement) {
        Fail(error, kStatementFailed, "getObjectcountsByCondition query sql pragram error");
        return 0;
    }
    query.bindAll(statement.get());
    if (sqlite3_step(statement.get()) != SQLITE_ROW) {
        return -1;
    }
    return sqlite3_column_int(statement.get(), 0);
}

// Builds text and parameters together. A condition of type {1, 2}, time from 100, "order by" time
// descending and limit 5 gives, spaces aside, "1=1 and ( type = ? or type = ? ) and ( time >= ? )
// order by time desc limit 5" with three parameters. When it returns false, the query may be half
// built and must not be run.
bool AnaSqlitePersistHandler::createQuerySqlByCondition(const AnaPersistCondition& condition,
                                                        const std::string& head, Query& query,
                                                        AnaError* error) {
    // The "1=1" lets each condition start with "and", the first one too, and keeps the text valid
    // when there is none.
    query.sql = head + " 1=1 ";
    // Ordering and limit are kept aside during the loop, because SQL wants them at the end in this
    // order, wherever the keys stand in the list. If a key comes twice, the later value counts.
    std::optional<AnaPersistOrderby> order;
    int64_t limit = 0;
    for (const auto& entry : condition) {
        const std::string& key = entry.first;
        if (key == "limit") {
            // A limit that is not a number is passed over, and so is an ordering of the wrong kind
            // below; neither fails the query.
            if (const auto* number = std::get_if<int64_t>(&entry.second)) {
                limit = *number;
            }
            continue;
        }
        if (key == "order by") {
            if (const auto* orderby = std::get_if<AnaPersistOrderby>(&entry.second)) {
                order = *orderby;
            }
            continue;
        }
        if (!IsConditionColumn(key)) {
            return Fail(error, kInvalidArgument,
                        "createQuerySqlByCondition:dic key must be a column of ana_persist");
        }
        query.sql += " and ";
        if (!createPropSQL(entry.second, key, query, error)) {
            return Fail(error, kInvalidArgument, "createQuerySqlByCondition:createPropSQL return nil sql");
        }
        query.sql += " ";
    }
    if (order) {
        // The column's name goes into the text, as a name cannot be a bound parameter, so it has
        // to pass the same list as the condition keys.
        if (!IsConditionColumn(order->orderby)) {
            return Fail(error, kInvalidArgument,
                        "createQuerySqlByCondition:order by must name a column of ana_persist");
        }
        query.sql += " order by " + order->orderby + (order->asc ? " asc" : " desc");
    }
    // Zero or less means no limit.
    if (limit > 0) {
        query.sql += " limit " + std::to_string(static_cast<int32_t>(limit));
    }
    return true;
}

// Picks the SQL by the kind of value the variant holds. An ordering is the one kind left over;
// given as the value of a column it is refused.
bool AnaSqlitePersistHandler::createPropSQL(const AnaPersistValue& value, const std::string& prop,
                                            Query& query, AnaError* error) {
    if (const auto* values = std::get_if<std::vector<AnaPersistScalar>>(&value)) {
        return createSqlByArray(*values, prop, "or", query, error);
    }
    if (const auto* text = std::get_if<std::string>(&value)) {
        query.sql += " " + prop + " = ? ";
        query.params.emplace_back(*text);
        return true;
    }
    if (const auto* number = std::get_if<int64_t>(&value)) {
        query.sql += " " + prop + " = ? ";
        query.params.emplace_back(*number);
        return true;
    }
    if (const auto* range = std::get_if<ANAPersistPropRange>(&value)) {
        return createSqlByAnaRangey(*range, prop, query, error);
    }
    return Fail(error, kInvalidArgument, "createPropSQL meet error error value type not support");
}

// Puts one comparison per value in brackets, joined by op. The brackets are needed: in "1=1 and
// time >= ? and type = ? or type = ?" the last part would match by itself, because "and" binds
// tighter than "or".
bool AnaSqlitePersistHandler::createSqlByArray(const std::vector<AnaPersistScalar>& values,
                                               const std::string& prop, const std::string& op, Query& query,
                                               AnaError* error) {
    if (values.empty()) {
        return Fail(error, kInvalidArgument, "createSqlByArray meet nil arr");
    }
    // The operator is written into the text, so nothing but these two words is let through; the
    // one caller passes "or".
    if (op != "and" && op != "or") {
        return Fail(error, kInvalidArgument,
                    "createSqlByArray meet error arr,arr object op error,must be and or or");
    }
    // The first comparison has no operator before it, so the loop starts at 1; a single value
    // gives "( type = ? )".
    query.sql += " ( " + prop + " = ? ";
    for (size_t i = 1; i < values.size(); ++i) {
        query.sql += " " + op + " " + prop + " = ? ";
    }
    query.sql += " )";
    // Every value is compared as its text, as the column's numeric affinity turns it back.
    for (const AnaPersistScalar& value : values) {
        // The number 3 is bound as the text "3", unlike the single values and range bounds, which
        // are bound as they come.
        if (const auto* number = std::get_if<int64_t>(&value)) {
            query.params.emplace_back(std::to_string(*number));
        } else {
            query.params.push_back(value);
        }
    }
    return true;
}

// The field mix is the lower bound and max the upper one, both inclusive, and either may be
// missing, but not both. 10 to 20 on time gives "( time >= ? and time <= ? )" with 10 and 20 as
// parameters; a lower bound above the upper one matches no row.
bool AnaSqlitePersistHandler::createSqlByAnaRangey(const ANAPersistPropRange& range, const std::string& prop,
                                                   Query& query, AnaError* error) {
    if (!range.mix && !range.max) {
        return Fail(error, kInvalidArgument, "createSqlByAnaRangey meet error range is ni");
    }
    query.sql += "(";
    if (range.mix) {
        query.sql += " " + prop + " >= ? ";
        query.params.emplace_back(*range.mix);
    }
    if (range.max) {
        // The "and" is written only when a lower bound stands before it; with max alone the text
        // is "( time <= ? )".
        query.sql += std::string(" ") + (range.mix ? "and" : "") + " " + prop + " <= ? ";
        query.params.emplace_back(*range.max);
    }
    query.sql += " )";
    return true;
}
