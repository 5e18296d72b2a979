#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CrashHandler;
class CrashReportData;
struct PendingCrash;

/// Turns what the crash capture wrote into its pending file while a process was dying into crash
/// records, at a later start and in a sound process: the counters the dying process could not
/// save rise here, and each crash is stored as if it had been stored at the crash (merged by md5
/// in merge mode, excluded by short name, at most ten kept).
class PendingCrashImport {
public:
    /// The crash data of one entry: the facts as the capture read them, the device's state at the
    /// crash included. An entry without a time takes fallbackTimeMs.
    static CrashReportData crashData(const PendingCrash& entry, int64_t fallbackTimeMs);
    /// What an import made of a file's entries.
    struct Outcome {
        /// How many leading entries were dealt with (stored, already stored, or not to be kept);
        /// the file keeps the rest for a later start.
        size_t taken = 0;
        /// How many crashes became records.
        size_t stored = 0;
    };

    /// Counts every entry as the handler entry it was (the first a crash, the second a crash of the
    /// handler, later ones its failures) and stores its crash; a first or second entry whose writer
    /// died before its end mark also counts the next, unless the re-entry that followed wrote an
    /// entry of its own. The entries of one dying process are dealt with together, and the import
    /// stops at the first whose crash the store failed to take: those left are counted when a later
    /// start stores them. An entry whose crash a record already holds is not stored again.
    static Outcome importEntries(const std::vector<PendingCrash>& entries, CrashHandler& handler,
                                 int64_t fallbackTimeMs);
};
