#pragma once

// SQLite is opened on first use rather than by the loader: the analytics stores are its only users
// and open their files on their own threads after the window is up, while the library's 1,600
// symbol relocations would otherwise be done before main on every start, and its symbols would
// lengthen every lookup the GL driver's loading makes. The sqlite3_* functions the program calls
// are defined in HostSqlite.cpp and forward to the library; when it cannot be opened each one
// fails the way SQLite reports a failure (no connection, SQLITE_CANTOPEN or SQLITE_MISUSE), so a
// store stays closed and nothing crashes.
namespace host {

// Whether SQLite is open and complete, opening it if that has not been tried yet.
bool SqliteAvailable();
// Whether SQLite has been opened (without opening it).
bool SqliteLoaded();
// Tests: the library name the next use opens (nullptr: the installed SQLite), forgetting the
// library opened before. Only while nothing else uses SQLite.
void UseSqliteLibraryForTesting(const char* name);

} // namespace host
