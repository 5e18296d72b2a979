#include "AnaSqliteStore.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "r3aLog.h"

namespace anastore {

namespace {

// The journals SQLite keeps beside a database: a hot one left with a new store would be rolled
// into it, so they go where the database goes, ahead of it (a store whose journal could not move
// stays whole).
constexpr const char* kCompanions[] = {"-journal", "-wal", "-shm", ""};

// What makes the store damaged, or empty when it is sound or merely could not be checked now.
// quick_check reads every page once but skips the index cross-checks of integrity_check, which
// cost a sort per index.
std::string Damage(sqlite3* db) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &statement, nullptr);
    std::string damage;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(statement, 0);
            const std::string verdict = text != nullptr ? reinterpret_cast<const char*>(text) : "";
            if (verdict != "ok") {
                damage = verdict.empty() ? "quick check failed" : verdict;
            }
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(statement);
    if (damage.empty() && ((rc & 0xFF) == SQLITE_NOTADB || (rc & 0xFF) == SQLITE_CORRUPT)) {
        damage = sqlite3_errstr(rc);
    }
    return damage;
}

sqlite3* Open(const std::string& path, int flags, const std::function<bool()>& prepare) {
    if (prepare && !prepare()) {
        return nullptr;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

} // namespace

sqlite3* OpenChecked(const std::string& path, int flags, const std::function<bool()>& prepare,
                     const char* who) {
    sqlite3* db = Open(path, flags, prepare);
    if (db == nullptr) {
        return nullptr;
    }
    const std::string damage = Damage(db);
    if (damage.empty()) {
        return db;
    }
    sqlite3_close(db);
    if (!MoveAside(path, damage, who)) {
        return nullptr;
    }
    return Open(path, flags, prepare);
}

bool MoveAside(const std::string& path, const std::string& damage, const char* who) {
    const std::string aside = path + kDamagedSuffix;
    for (const char* suffix : kCompanions) {
        const std::string from = path + suffix;
        const std::string to = aside + suffix;
        if (std::rename(from.c_str(), to.c_str()) == 0) {
            continue;
        }
        if (errno == ENOENT) {
            if (*suffix != '\0') {
                std::remove(to.c_str()); // an older damaged store's journal does not belong to this one
            }
            continue;
        }
        r3aLog("%s: the store %s is damaged (%s) and cannot be moved aside: %s", who, path.c_str(),
               damage.c_str(), std::strerror(errno));
        return false;
    }
    r3aLog("%s: the store %s is damaged (%s); it is kept as %s and a new one is made", who, path.c_str(),
           damage.c_str(), aside.c_str());
    return true;
}

} // namespace anastore
