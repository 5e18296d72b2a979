#include "AnaSqliteStore.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>

#include <sys/stat.h>
#include <unistd.h>

#include "r3aLog.h"

namespace anastore {

namespace {

// The store and the journals SQLite keeps beside it, in the order they move: the store first, so
// that a store that could not move keeps its journal (a hot one holds what it needs to be whole).
// A journal left with a new store would be rolled into it, so a store whose journal could not
// follow it is put back.
constexpr const char* kCompanions[] = {"", "-journal", "-wal", "-shm"};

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

std::string OwnStorePath(const std::string& path, const char* who) {
    const uid_t self = ::geteuid();
    const auto foreign = [self](const std::string& file, uid_t& owner) {
        struct stat info {};
        if (::lstat(file.c_str(), &info) != 0 || info.st_uid == self) {
            return false;
        }
        owner = info.st_uid;
        return true;
    };
    uid_t owner = 0;
    if (!foreign(path, owner)) {
        return path;
    }
    const std::string own = path + "." + std::to_string(self);
    uid_t ownOwner = 0;
    if (foreign(own, ownOwner)) {
        r3aLog("%s: the stores %s and %s belong to other users (%u, %u); nothing is recorded", who,
               path.c_str(), own.c_str(), static_cast<unsigned>(owner), static_cast<unsigned>(ownOwner));
        return "";
    }
    r3aLog("%s: the store %s belongs to another user (%u) and is left as it is; the records are kept in %s",
           who, path.c_str(), static_cast<unsigned>(owner), own.c_str());
    return own;
}

void TellStoreRefused(const std::string& path, int error, const char* who) {
    static std::mutex mutex;
    static std::set<std::string> told;
    std::lock_guard<std::mutex> lock(mutex);
    if (told.insert(path).second) {
        r3aLog("%s: the store %s is refused (%s); nothing is recorded", who, path.c_str(),
               error == ELOOP ? "a symbolic link" : std::strerror(error));
    }
}

bool MoveAside(const std::string& path, const std::string& damage, const char* who) {
    const std::string aside = path + kDamagedSuffix;
    size_t moved = 0;
    for (const char* suffix : kCompanions) {
        const std::string from = path + suffix;
        const std::string to = aside + suffix;
        if (std::rename(from.c_str(), to.c_str()) == 0) {
            ++moved;
            continue;
        }
        if (errno == ENOENT) {
            if (*suffix != '\0') {
                std::remove(to.c_str()); // an older damaged store's journal does not belong to this one
            }
            ++moved;
            continue;
        }
        const int error = errno;
        // Back where they were, so the store stays with its journals.
        while (moved > 0) {
            --moved;
            const std::string back = path + kCompanions[moved];
            const std::string there = aside + kCompanions[moved];
            std::rename(there.c_str(), back.c_str());
        }
        r3aLog("%s: the store %s is damaged (%s) and cannot be moved aside: %s", who, path.c_str(),
               damage.c_str(), std::strerror(error));
        return false;
    }
    r3aLog("%s: the store %s is damaged (%s); it is kept as %s and a new one is made", who, path.c_str(),
           damage.c_str(), aside.c_str());
    return true;
}

} // namespace anastore
