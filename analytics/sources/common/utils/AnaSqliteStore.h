#pragma once

#include <functional>
#include <string>

struct sqlite3;

/// Opening of the analytics clients' SQLite stores. A store is the user's unsent records, so it is
/// only ever moved aside, never deleted, and only when SQLite itself says the file is damaged.
namespace anastore {

/// Suffix of a damaged store kept beside its replacement; a later damaged store replaces it.
constexpr const char* kDamagedSuffix = ".damaged";

/// Opens the store at path with the sqlite3_open_v2 flags. prepare runs before each open (it makes
/// the file owner-only); false from it refuses the open. A file that is not a database or fails
/// SQLite's quick check is renamed to path + kDamagedSuffix (its journals alongside it) with one
/// log line naming who, and a new store is opened in its place. A store that is busy, locked or
/// unreadable is left as it is. Null when no connection could be had.
sqlite3* OpenChecked(const std::string& path, int flags, const std::function<bool()>& prepare,
                     const char* who);

/// The store the game keeps its records in for the store meant at path: path itself when nothing
/// is there or the file is the user's own; when another user owns it (a run under another
/// account made it), path + "." + the user's id, with one log line naming who, as that user's
/// file is theirs to read and may not be written. Empty, with a log line, when that name too is
/// another user's.
std::string OwnStorePath(const std::string& path, const char* who);

/// Tells once per store path, with who's name, that the store could not be opened for error (a
/// link in its place is never followed): the client then records nothing for the run.
void TellStoreRefused(const std::string& path, int error, const char* who);

/// Moves the closed store at path aside as path + kDamagedSuffix, its journals alongside, with one
/// log line naming who and damage (what SQLite said). False, with a log line, when it could not be
/// moved; the store is then left where it is.
bool MoveAside(const std::string& path, const std::string& damage, const char* who);

} // namespace anastore
