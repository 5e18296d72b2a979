#pragma once

// The bundle's resource folder (the content folder on Linux) as a path that always ends in '/'.
// Relative content names resolve against it. Empty until the shell sets it at launch.
extern "C" char g_AppPath[1026];

namespace r3a {

// Stores dir (at most 1,024 bytes of it are taken) and appends '/' when missing.
// Returns false, leaving g_AppPath as it was, for an empty or too long dir.
bool SetAppPath(const char* dir);

} // namespace r3a
