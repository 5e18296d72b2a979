/*
 * Defines the sqlite3_* functions the program calls as forwarders to a SQLite library that is
 * opened at run time. One macro list yields both the table of function pointers and the lookups
 * that fill it, so a new function needs an entry there and a forwarder below. Each forwarder that
 * needs the library asks Sqlite() for the table, and the first to ask sets off LoadSqlite. A null
 * table means no usable library: the forwarder then returns a fixed result, and the calls that
 * open, prepare or execute also null the pointer the caller would receive.
 */
#include "HostSqlite.h"

#include "HostAwaitedWork.h"
#include "HostLazyLibrary.h"
#include "HostLog.h"

#include <dlfcn.h>
#include <sqlite3.h>

// The SQLite functions the program calls, each with its table entry's name.
#define HOST_SQLITE_FUNCTIONS(X)                                                                             \
    X(bind_blob)                                                                                             \
    X(bind_int)                                                                                              \
    X(bind_int64)                                                                                            \
    X(bind_text)                                                                                             \
    X(busy_timeout)                                                                                          \
    X(changes)                                                                                               \
    X(clear_bindings)                                                                                        \
    X(close)                                                                                                 \
    X(close_v2)                                                                                              \
    X(column_blob)                                                                                           \
    X(column_bytes)                                                                                          \
    X(column_count)                                                                                          \
    X(column_int)                                                                                            \
    X(column_int64)                                                                                          \
    X(column_text)                                                                                           \
    X(column_type)                                                                                           \
    X(errmsg)                                                                                                \
    X(errstr)                                                                                                \
    X(exec)                                                                                                  \
    X(finalize)                                                                                              \
    X(free)                                                                                                  \
    X(last_insert_rowid)                                                                                     \
    X(open)                                                                                                  \
    X(open_v2)                                                                                               \
    X(prepare_v2)                                                                                            \
    X(reset)                                                                                                 \
    X(step)

namespace host {

namespace {

// The soname the development package links against: the ABI these declarations describe.
constexpr const char* kSqliteLibrary = "libsqlite3.so.0";
// What a connection's error message says when there is no library to have made the connection.
constexpr const char* kNoLibrary = "the SQLite library could not be opened";

// One pointer for each listed function, its type taken from the declaration in sqlite3.h: X(step)
// becomes decltype(&::sqlite3_step) step = nullptr. A forwarder that passes arguments the
// declaration does not accept therefore fails to compile.
struct SqliteFunctions {
#define HOST_SQLITE_SLOT(name) decltype(&::sqlite3_##name) name = nullptr;
    HOST_SQLITE_FUNCTIONS(HOST_SQLITE_SLOT)
#undef HOST_SQLITE_SLOT
};

// The library's name: the installed one, or a test's (read and written under gSqlite's lock).
const char* gSqliteName = kSqliteLibrary;
LazyLibrary<SqliteFunctions> gSqlite;
// The functions found by the last load, for the life of the process: connections and statements
// live in the library.
SqliteFunctions gSqliteFound;

// Fills gSqliteFound and returns its address, or nullptr when the library is missing or
// incomplete. Reached through gSqlite.Get, and the table is static, so a forwarder can use the
// pointer without owning it.
const SqliteFunctions* LoadSqlite() {
    // Opened on a store's thread, in real time: the exchange that follows may be one the loop is
    // waiting on, and a loop on a virtual clock keeps its pace meanwhile.
    const AwaitedWork opening;
    // RTLD_NOW resolves the library's own symbols here, so one that cannot be resolved fails this
    // call rather than a later query. RTLD_LOCAL keeps its names out of the lookups of libraries
    // loaded afterwards.
    void* library = dlopen(gSqliteName, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        Log("SQLite: cannot open %s (%s); stores stay closed", gSqliteName, dlerror());
        return nullptr;
    }
    // The table is emptied before it is filled: after UseSqliteLibraryForTesting a second load
    // must not keep pointers into the library used before.
    SqliteFunctions* functions = &gSqliteFound;
    *functions = SqliteFunctions();
    bool ok = true;
// The lookup stands to the left of "&& ok" so that it still runs after an earlier miss; the other
// way round, the first miss would skip all the rest. X(step) looks up "sqlite3_step" into
// functions->step.
#define HOST_SQLITE_FIND(name) ok = LibraryFunction(library, "sqlite3_" #name, functions->name) && ok;
    HOST_SQLITE_FUNCTIONS(HOST_SQLITE_FIND)
#undef HOST_SQLITE_FIND
    if (!ok) {
        // One missing function turns the whole library down. That is why the forwarders test the
        // table pointer alone and never a single entry.
        Log("SQLite: %s lacks functions this program calls; stores stay closed", gSqliteName);
        return nullptr;
    }
    return functions;
}

// The library's functions, opening it on first use; nullptr when it cannot be used.
const SqliteFunctions* Sqlite() {
    return gSqlite.Get(&LoadSqlite);
}

// A value SQLite was asked to keep is handed back to its destructor when the bind fails, as the
// library itself does; the two special values are not functions.
void ReleaseBound(const void* value, void (*destructor)(void*)) {
    // SQLITE_STATIC is a null pointer and SQLITE_TRANSIENT is -1 cast to a function pointer, so
    // calling either would jump to an invalid address. In both cases the caller still owns the
    // value.
    if (destructor != SQLITE_STATIC && destructor != SQLITE_TRANSIENT && value != nullptr) {
        destructor(const_cast<void*>(value));
    }
}

} // namespace

bool SqliteAvailable() {
    // The first call may wait for the library to be opened, so it belongs where that delay is
    // acceptable; SqliteLoaded is the question without that cost.
    return Sqlite() != nullptr;
}

bool SqliteLoaded() {
    return gSqlite.Loaded();
}

void UseSqliteLibraryForTesting(const char* name) {
    // The name changes inside Forget, so that it is covered by the lock LoadSqlite reads it under.
    // Only the pointer is kept: a test's name must stay valid for as long as a load may read it.
    gSqlite.Forget([name] { gSqliteName = name != nullptr ? name : kSqliteLibrary; });
}

} // namespace host

// Without the library no connection or statement can exist: the calls on one fail as SQLite fails
// a call on a null handle, and closing or finalising nothing succeeds.
extern "C" {

// Has C linkage like the declaration in sqlite3.h, so its parameters must match exactly: C
// functions cannot be overloaded.
int sqlite3_open(const char* filename, sqlite3** db) {
    const host::SqliteFunctions* sqlite = host::Sqlite();
    if (sqlite == nullptr) {
        // Callers commonly close the handle even after a failed open. Null makes that close
        // succeed and keeps an uninitialised pointer from being used.
        if (db != nullptr) {
            *db = nullptr;
        }
        return SQLITE_CANTOPEN;
    }
    // The table's pointer was looked up through the library's handle, so this reaches the
    // library's sqlite3_open and not this function again.
    return sqlite->open(filename, db);
}

int sqlite3_open_v2(const char* filename, sqlite3** db, int flags, const char* vfs) {
    const host::SqliteFunctions* sqlite = host::Sqlite();
    if (sqlite == nullptr) {
        if (db != nullptr) {
            *db = nullptr;
        }
        return SQLITE_CANTOPEN;
    }
    return sqlite->open_v2(filename, db, flags, vfs);
}

int sqlite3_close(sqlite3* db) {
    const host::SqliteFunctions* sqlite = host::Sqlite();
    return sqlite != nullptr ? sqlite->close(db) : SQLITE_OK;
}

int sqlite3_close_v2(sqlite3* db) {
    const host::SqliteFunctions* sqlite = host::Sqlite();
    return sqlite != nullptr ? sqlite->close_v2(db) : SQLITE_OK;
}

int sqlite3_busy_timeout(sqlite3* db, int ms) {
    const host::SqliteFunctions* sqlite = host::Sqlite();
    return sqlite != nullptr ? sqlite->busy_timeout(db, ms) : SQLITE_MISUSE;
}

int sqlite3_exec(sqlite3* db, const char* sql, int (*callback)(void*, int, char**, char**), void* argument,
                 char** error) {
    const host::SqliteFunctions* sqlite = host::Sqlite();
    if (sqlite == nullptr) {
        // Callers pass the message to sqlite3_free after a failure; null makes that harmless.
        if (error != nullptr) {
            *error = nullptr;
        }
        return SQLITE_MISUSE;
    }
    return sqlite->exec(db, sql, callback, argument, error);
}

int sqlite3_prepare_v2(sqlite3* db, const char* sql, int bytes, sqlite3_stmt** statement, const char** tail) {
    const host::SqliteFunctions* sqlite = host::Sqlite();
    if (sqlite == nullptr) {
        // With a null statement, a caller that finalises after a failed prepare gets SQLITE_OK.
        if (statement != nullptr) {
            *statement = nullptr;
        }
        return SQLITE_MISUSE;
    }
    return sqlite->prepare_v2(db, sql, bytes, statement, tail);
}

int sqlite3_step(sqlite3_stmt* statement) {
    const host::SqliteFunctions* sqlite = host::Sqlite();
    // Neither SQLITE_ROW nor SQLITE_DONE: a loop over rows ends, and a write is not taken for
    // finished.
    return sqlite != nullptr ? sqlite->step(statement) : SQLITE_MISUSE;
}

int sqlite3_reset(sqlite3_stmt* statement) {
    const host::SqliteFunctions* sqlite = host::Sqlite();
    return sqlite != nullptr ? sqlite->reset(statement) : SQLITE_OK;
}

int sqlite3_clear_bindings(sqlite3_stmt* statement) {
    const host::SqliteFunctions* sqlite = host::Sqlite();
    return sqlite != nullptr ? sqlite->clear_bindings(statement) : SQLITE_OK;
}

int sqlite3_finalize(sqlite3_stmt* statement) {
    const host::SqliteFunctions* sqlite = host::Sqlite();
    return sqlite != nullptr ? sqlite->finalize(statement) : SQLITE_OK;
}

int sqlite3_bind_blob(sqlite3_stmt* statement, int index, const void* value, int bytes,
                      void (*destructor)(void*)) {
    const host::SqliteFunctions* sqlite = host::Sqlite();
    if (sqlite == nullptr) {
        // The caller has handed the value over whatever the result. A buffer from malloc bound
        // with free as its destructor is freed here, and would leak otherwise.
        host::ReleaseBound(value, destructor);
        return SQLITE_MISUSE;
    }
    return sqlite->bind_blob(statement, index, value, bytes, destructor);
}

int sqlite3_bind_text(sqlite3_stmt* statement, int index, const char* value, int bytes,
                      void (*destructor)(void*)) {
    const host::SqliteFunctions* sqlite = host::Sqlite();
    if (sqlite == nullptr) {
        // Same ownership rule as for blobs: the text is released here, so the caller must not
        // release it again.
        host::ReleaseBound(value, destructor);
        return SQLITE_MISUSE;
    }
    return sqlite->bind_text(statement, index, value, bytes, destructor);
}

int sqlite3_bind_int(sqlite3_stmt* statement, int index, int value) {
    const host::SqliteFunctions* sqlite = host::Sqlite();
    return sqlite != nullptr ? sqlite->bind_int(statement, index, value) : SQLITE_MISUSE;
}

int sqlite3_bind_int64(sqlite3_stmt* statement, int index, sqlite3_int64 value) {
    const host::SqliteFunctions* sqlite = host::Sqlite();
    return sqlite != nullptr ? sqlite->bind_int64(statement, index, value) : SQLITE_MISUSE;
}

int sqlite3_column_count(sqlite3_stmt* statement) {
    const host::SqliteFunctions* sqlite = host::Sqlite();
    // No columns, so a loop over them does not run.
    return sqlite != nullptr ? sqlite->column_count(statement) : 0;
}

int sqlite3_column_type(sqlite3_stmt* statement, int column) {
    const host::SqliteFunctions* sqlite = host::Sqlite();
    // SQLITE_NULL agrees with the zeros and null pointers the other column functions return
    // without the library.
    return sqlite != nullptr ? sqlite->column_type(statement, column) : SQLITE_NULL;
}

int sqlite3_column_int(sqlite3_stmt* statement, int column) {
    const host::SqliteFunctions* sqlite = host::Sqlite();
    return sqlite != nullptr ? sqlite->column_int(statement, column) : 0;
}

sqlite3_int64 sqlite3_column_int64(sqlite3_stmt* statement, int column) {
    const host::SqliteFunctions* sqlite = host::Sqlite();
    return sqlite != nullptr ? sqlite->column_int64(statement, column) : 0;
}

int sqlite3_column_bytes(sqlite3_stmt* statement, int column) {
    const host::SqliteFunctions* sqlite = host::Sqlite();
    // Zero goes with the null pointer from sqlite3_column_blob, so a copy of that many bytes reads
    // nothing.
    return sqlite != nullptr ? sqlite->column_bytes(statement, column) : 0;
}

const void* sqlite3_column_blob(sqlite3_stmt* statement, int column) {
    const host::SqliteFunctions* sqlite = host::Sqlite();
    return sqlite != nullptr ? sqlite->column_blob(statement, column) : nullptr;
}

const unsigned char* sqlite3_column_text(sqlite3_stmt* statement, int column) {
    const host::SqliteFunctions* sqlite = host::Sqlite();
    // Null is also what SQLite returns for an SQL NULL, so callers must check before building a
    // string from it.
    return sqlite != nullptr ? sqlite->column_text(statement, column) : nullptr;
}

int sqlite3_changes(sqlite3* db) {
    const host::SqliteFunctions* sqlite = host::Sqlite();
    return sqlite != nullptr ? sqlite->changes(db) : 0;
}

sqlite3_int64 sqlite3_last_insert_rowid(sqlite3* db) {
    const host::SqliteFunctions* sqlite = host::Sqlite();
    return sqlite != nullptr ? sqlite->last_insert_rowid(db) : 0;
}

const char* sqlite3_errmsg(sqlite3* db) {
    const host::SqliteFunctions* sqlite = host::Sqlite();
    // A constant text rather than null, so it can be logged directly; the caller must not free it.
    return sqlite != nullptr ? sqlite->errmsg(db) : host::kNoLibrary;
}

const char* sqlite3_errstr(int code) {
    const host::SqliteFunctions* sqlite = host::Sqlite();
    // The code is ignored without the library: SQLITE_CANTOPEN and SQLITE_MISUSE give the same
    // text.
    return sqlite != nullptr ? sqlite->errstr(code) : host::kNoLibrary;
}

void sqlite3_free(void* pointer) {
    // Only the library hands out what this frees: without it there is nothing to free.
    if (pointer == nullptr) {
        // Leaving before Sqlite() is asked means that freeing null never opens the library.
        return;
    }
    if (const host::SqliteFunctions* sqlite = host::Sqlite()) {
        sqlite->free(pointer);
    }
}

} // extern "C"
