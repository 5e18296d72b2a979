#pragma once

#include <string>

// The phone's two roots on Linux: the bundle (content folder, read-only) and the home folder
// (the sandbox home, with Documents/, Library/Caches/, Log/ below it).
namespace host {

// --home DIR; an empty string clears the override.
void SetHomeOverride(const std::string& dir);

// The home folder: --home, else $HALVORN_HOME, else $XDG_DATA_HOME/halvorn (an unset or empty
// XDG_DATA_HOME means ~/.local/share). Created on first use with mode 0700. No trailing '/'.
std::string HomeDirectory();

// Creates dir and its missing parents with mode 0700. True when it exists afterwards.
bool CreateDirectories(const std::string& dir);

} // namespace host
