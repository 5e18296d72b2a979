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
    /// Counts every entry as the handler entry it was (the first a crash, the second a crash of the
    /// handler, later ones its failures) and stores its crash; a first or second entry whose writer
    /// died before its end mark also counts the next, unless the re-entry that followed wrote an
    /// entry of its own. Returns how many crashes were stored.
    static size_t importEntries(const std::vector<PendingCrash>& entries, CrashHandler& handler,
                                int64_t fallbackTimeMs);
};
