#pragma once

#include <string>
#include <vector>

// Every temporary file the game makes (a save on its way to its name, a download, an unpacked
// part) is named by TemporaryPath, so that one sweep at start-up finds whatever a kill or a crash
// left, and an exit removes its own, without ever touching a file the game did not make.
namespace host {

// A name for a new temporary file in folder (with or without its trailing '/'; empty: the current
// folder): ".halvorn-tmp-<pid>-<n>-<label>", unique within this process. label says who writes
// it; characters other than letters, digits and '_' become '_'.
std::string TemporaryPath(const std::string& folder, const char* label);

// Whether name (a bare file name) is one of the game's temporaries, and the process that wrote it
// in writer; 0 for the names of earlier versions, which do not say (".<label>-<pid>-<n>.tmp" says,
// "<name>.tmp" + six letters or digits and ".download-<n>" do not).
bool IsTemporaryName(const std::string& name, long& writer);

// How many folder levels below the home a sweep looks (the deepest the game writes is
// Library/Caches/Upgrade/<package>/...).
constexpr int kTemporarySweepDepth = 6;

enum class TemporarySweep {
    // Temporaries of writers no longer running, of earlier versions and of an earlier process
    // that had this process's id (last written before this process was loaded): the start-up
    // sweep. Nothing a living writer may still hold goes, this process's own threads included.
    Stale,
    // This process's own: the sweep of a normal exit.
    Own,
};

// Removes the matching temporaries below root, depth folder levels down; links are neither
// followed nor removed, and only regular files go. The removed files' paths, for a log line each.
std::vector<std::string> SweepTemporaries(const std::string& root, int depth, TemporarySweep which);

} // namespace host
