#pragma once

#include <optional>
#include <string>
#include <vector>

#include "HostPlist.h"

// The application bundle's Info.plist, read from the content folder: app ids, channel, version,
// URL schemes and the like. Read once, on first use after the folder is set.
namespace host {

// The content folder the bundle's files are read from (the shell sets it at launch).
void SetBundleDirectory(const std::string& dir);
// The content folder ("." until one is set).
std::string BundleDirectory();
// The whole Info.plist dictionary; null when it is missing or unreadable.
const PlistValue* BundleInfo();
// A string value of Info.plist; nullopt when absent or not a string.
std::optional<std::string> BundleInfoString(const std::string& key);
// Every scheme of "CFBundleURLTypes" / "CFBundleURLSchemes", in order.
std::vector<std::string> BundleURLSchemes();
// Reads Info.plist again from path instead (tests); an empty path goes back to the bundle's.
void SetBundleInfoPathForTesting(const std::string& path);

} // namespace host
